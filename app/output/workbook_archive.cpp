// The written workbook read back with libzip, its XML parts with expat.
#include "app/output/workbook_archive.h"

#include <expat.h>
#include <fmt/format.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// Proves a written workbook whole by reading its archive entries back to their ends. Each entry
// goes through PartFault, which hands a sheet's part to SheetScan, any other XML part to XmlCheck,
// and merely reads the rest. Sheets met on the way are ticked in a vector shared across the
// entries, so one that never turned up can be named at the end. The first fault found stops the
// work and is returned as text.
struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back, so the check cannot alter the
  // workbook.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct PartCloser {
  void operator()(zip_file_t* part) const { zip_fclose(part); }
};
struct ParserFreer {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool IsXml(std::string_view name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

// The sheet the part `name` holds ("xl/worksheets/sheet3.xml" the third), or nothing.
const WrittenSheet* SheetOfPart(std::string_view name, const std::vector<WrittenSheet>& sheets) {
  for (std::size_t index = 0; index < sheets.size(); ++index) {
    if (name == fmt::format("xl/worksheets/sheet{}.xml", index + 1)) return &sheets[index];
  }
  return nullptr;
}

// Checks that an XML part is well-formed.
class XmlCheck {
 public:
  XmlCheck() : parser_(XML_ParserCreate(nullptr)) {}

  // The parser keeps its state between calls, so the chunks of one part must come in order. Only
  // the call with `last` set makes expat report a document that stops too early, such as one with
  // an unclosed element.
  bool Read(std::string_view bytes, bool last) {
    return XML_Parse(parser_.get(), bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0) ==
           XML_STATUS_OK;
  }
  std::string Error() const {
    return Say("{} at line {}", XML_ErrorString(XML_GetErrorCode(parser_.get())),
               XML_GetCurrentLineNumber(parser_.get()));
  }

 private:
  std::unique_ptr<XML_ParserStruct, ParserFreer> parser_;
};

// Counts a sheet's rows and sees that it ends. A sheet's part is most of a workbook, and parsing it
// would take a quarter of a large run: its texts are escaped, so "<row " begins a row and nothing else.
class SheetScan {
 public:
  void Read(std::string_view bytes) {
    window_.assign(carry_).append(bytes);
    for (auto at = window_.find(kRow); at != std::string::npos; at = window_.find(kRow, at + kRow.size()))
      ++rows_;
    // Keeps the last 4 bytes, one fewer than "<row " has: enough to complete a match split as
    // "<ro" and "w " over two reads, too few to hold a whole one, so no row is counted twice.
    carry_ = window_.substr(window_.size() - std::min(window_.size(), kRow.size() - 1));
    // The tail is built up across reads, so "</work" followed by "sheet>" still matches; an empty
    // read leaves it unchanged.
    end_.append(bytes.substr(bytes.size() - std::min(bytes.size(), kEnd.size())));
    if (end_.size() > kEnd.size()) end_.erase(0, end_.size() - kEnd.size());
  }
  // The match is exact: even a newline after the closing tag makes this false.
  bool Ended() const { return end_ == kEnd; }
  std::size_t Rows() const { return rows_; }

 private:
  static constexpr std::string_view kRow = "<row ";
  static constexpr std::string_view kEnd = "</worksheet>";
  std::string window_;
  std::string carry_;
  std::string end_;
  std::size_t rows_ = 0;
};

// Why the part at `index` is not whole, or nothing.
std::optional<std::string> PartFault(zip_t* archive, zip_uint64_t index,
                                     const std::vector<WrittenSheet>& sheets, std::vector<bool>& found) {
  const std::string name = zip_get_name(archive, index, 0);
  const std::unique_ptr<zip_file_t, PartCloser> part(zip_fopen_index(archive, index, 0));
  if (!part) return Say("its part '{}' cannot be read back: {}", name, zip_strerror(archive));
  const WrittenSheet* sheet = SheetOfPart(name, sheets);
  XmlCheck xml;
  SheetScan scan;
  std::array<char, 1 << 16> buffer;
  for (;;) {
    // Parts that are neither scanned nor parsed are read to the end too, since libzip compares an
    // entry's checksum only there.
    const zip_int64_t read = zip_fread(part.get(), buffer.data(), buffer.size());
    if (read < 0) return Say("its part '{}' cannot be read back: {}", name, zip_file_strerror(part.get()));
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(read));
    if (sheet != nullptr) {
      scan.Read(bytes);
    } else if (IsXml(name) && !xml.Read(bytes, read == 0)) {
      return Say("its part '{}' is not whole: {}", name, xml.Error());
    }
    // The test comes after the parse so that the empty final read reaches XmlCheck with `last`
    // set.
    if (read == 0) break;
  }
  if (sheet == nullptr) return std::nullopt;
  // `sheet` points into `sheets`, so its distance from the first element is its index in `found`,
  // which must be as long.
  found[static_cast<std::size_t>(sheet - sheets.data())] = true;
  // Tested before the row count, so a truncated part is reported as cut short rather than as
  // lacking rows.
  if (!scan.Ended()) return Say("its part '{}' is cut short", name);
  if (scan.Rows() != sheet->rows) {
    return Say("its sheet '{}' holds {} of the {} rows written", sheet->name,
               GroupedNumber(static_cast<long long>(scan.Rows())),
               GroupedNumber(static_cast<long long>(sheet->rows)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WorkbookArchiveFault(int descriptor, const std::vector<WrittenSheet>& sheets) {
  // The duplicate shares its file offset with `descriptor`, so reading the archive can move the
  // caller's position.
  const int own = dup(descriptor);  // libzip closes what it opens
  int error = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(own >= 0 ? zip_fdopen(own, ZIP_CHECKCONS, &error) : nullptr);
  if (!archive) {
    // zip_fdopen takes over the descriptor only when it succeeds; after a failure it is still open
    // and must be closed here.
    if (own >= 0) close(own);
    zip_error_t reason;
    // When dup fails, `error` is still 0 and would read as no error, so ZIP_ER_OPEN stands in.
    zip_error_init_with_code(&reason, own >= 0 ? error : ZIP_ER_OPEN);
    // Copied into a string because the text may belong to `reason`, which is released next.
    std::string why = zip_error_strerror(&reason);
    zip_error_fini(&reason);
    return Say("the written workbook cannot be read back: {}", why);
  }
  std::vector<bool> found(sheets.size(), false);
  const zip_int64_t parts = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < parts; ++index) {
    if (auto fault = PartFault(archive.get(), static_cast<zip_uint64_t>(index), sheets, found)) return fault;
  }
  for (std::size_t index = 0; index < sheets.size(); ++index) {
    if (!found[index]) return Say("its sheet '{}' is missing", sheets[index].name);
  }
  return std::nullopt;
}

}  // namespace zrw::app
