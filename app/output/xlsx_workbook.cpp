// libxlsxwriter behind checks of its every result, writing into an unnamed scratch file.
#include "app/output/xlsx_workbook.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "app/i18n/messages.h"
#include "app/layout/utf8.h"
#include "app/output/sheet_name.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

// With this format 1234.5 shows as 1,234.50, the separators following the reader's own regional
// settings.
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kDateFormat = "dd/mm/yyyy";
constexpr const char* kDateTimeFormat = "dd/mm/yyyy hh:mm";
constexpr int kPaperA4 = 9;

// Picks out the errno values that mean the writing itself failed: file too big, disk full, quota
// used up or device error. Other values are ignored, since a call that succeeds may still leave
// errno set.
bool IsWriteFailure(int error) {
  return error == EFBIG || error == ENOSPC || error == EDQUOT || error == EIO;
}

// Tells failures of the files, which errno can explain, from the library's other errors, for which
// WriteTo gives the library's own text.
bool IsFileError(lxw_error error) {
  switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return true;
    default:
      return false;
  }
}

// Fail ends its message with a full stop, so one that closes the reason would show twice.
std::string WithoutFullStop(std::string text) {
  if (text.ends_with('.')) text.pop_back();
  return text;
}

lxw_datetime DateTimeOf(const XlsxCell& cell) {
  return lxw_datetime{cell.year, cell.month, cell.day, cell.hour, cell.minute, 0};
}

}  // namespace

// The limit counts the bytes of the result, doubled '&' included: "A&B" cut to 3 gives "A&&", and
// cut to 2 gives "A", as a pair is never split.
std::string HeaderFooterText(std::string_view text, std::size_t limit) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    // At least one byte is taken, so a length of 0 cannot keep the loop from advancing.
    const std::size_t length = std::max<std::size_t>(ValidSequenceLength(text.substr(at)), 1);
    const std::string_view character = text.substr(at, length);
    const std::size_t adds = character == "&" ? 2 : length;
    if (shown.size() + adds > limit) break;
    shown += character == "&" ? "&&" : std::string(character);
    at += length;
  }
  return shown;
}

XlsxWorkbook::XlsxWorkbook(std::filesystem::path shownAs)
    : shownAs_(std::move(shownAs)), scratch_(std::tmpfile()) {
  if (!scratch_) Fail(std::strerror(errno));
  // The library opens files by name; the scratch file's name is its descriptor's.
  const std::string scratchName = fmt::format("/proc/self/fd/{}", fileno(scratch_.get()));
  lxw_workbook_options options{};
  // The library then keeps just the current row in memory and flushes it when a later one begins,
  // which is why no cell can be added to an earlier row.
  options.constant_memory = LXW_TRUE;
  book_ = workbook_new_opt(scratchName.c_str(), &options);
  if (book_ == nullptr) Fail(std::strerror(ENOMEM));
  // The formats belong to the workbook and are freed with it. A null `numbers` leaves the general
  // number format.
  const auto format = [this](const char* numbers) {
    lxw_format* added = workbook_add_format(book_);
    if (added == nullptr) Fail(std::strerror(ENOMEM));
    if (numbers != nullptr) format_set_num_format(added, numbers);
    return added;
  };
  bold_ = format(nullptr);
  format_set_bold(bold_);
  wrappedBold_ = format(nullptr);
  format_set_bold(wrappedBold_);
  format_set_text_wrap(wrappedBold_);
  // Keeps a one-line heading level with the first line of its wrapped neighbours.
  format_set_align(wrappedBold_, LXW_ALIGN_VERTICAL_TOP);
  amount_ = format(kAmountFormat);
  date_ = format(kDateFormat);
  dateTime_ = format(kDateTimeFormat);
}

// Closing is also what frees the book, so it is done even for a workbook nobody wants, its result
// ignored because a destructor must not throw. `scratch_` is still open here, as members are
// destroyed after this body, so the name the library opens still exists. After WriteTo `book_` is
// null and nothing is closed twice.
XlsxWorkbook::~XlsxWorkbook() {
  if (book_ != nullptr) workbook_close(book_);
}

XlsxWorkbook::SheetIndex XlsxWorkbook::AddSheet(const std::string& name) {
  // Cleared before the library is called, here and in the other methods, so that a write failure
  // found afterwards belongs to this call and not to an earlier one.
  errno = 0;
  lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
  FailOnWriteFailure();
  if (sheet == nullptr)
    throw Exception(Say("Cannot add the sheet '{}' to the output file '{}'.", name, shownAs_.string()));
  // The three vectors share one index, the SheetIndex handed out, and must grow together.
  worksheets_.push_back(sheet);
  written_.push_back({name, 0});
  lastRows_.push_back(0);
  return worksheets_.size() - 1;
}

bool XlsxWorkbook::HasSheet(const std::string& name) const {
  return std::any_of(written_.begin(), written_.end(),
                     [&](const WrittenSheet& sheet) { return SameSheetName(sheet.name, name); });
}

void XlsxWorkbook::Write(SheetIndex sheet, lxw_row_t row, lxw_col_t column, const XlsxCell& cell) {
  lxw_worksheet* worksheet = worksheets_.at(sheet);
  errno = 0;
  switch (cell.kind) {
    case XlsxCell::Kind::Blank:
      // Returns before CountRow: a row of nothing but blanks has no cell and must not be counted.
      return;
    case XlsxCell::Kind::Text:
      Check(worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr));
      break;
    case XlsxCell::Kind::Integer:
      Check(worksheet_write_number(worksheet, row, column, cell.number, nullptr));
      break;
    case XlsxCell::Kind::Amount:
      Check(worksheet_write_number(worksheet, row, column, cell.number, amount_));
      break;
    case XlsxCell::Kind::Date: {
      lxw_datetime value = DateTimeOf(cell);
      // A time of 00:00 counts as no time: 5 March 2024 at 14:30 shows as 05/03/2024 14:30, at
      // midnight as 05/03/2024.
      Check(worksheet_write_datetime(worksheet, row, column, &value,
                                     cell.hour || cell.minute ? dateTime_ : date_));
      break;
    }
  }
  CountRow(sheet, row);
}

void XlsxWorkbook::Heading(SheetIndex sheet, lxw_row_t row, lxw_col_t column, const std::string& text,
                           bool wrapped) {
  XlsxCell cell = TextCell(text);
  // Headings are cut here, whereas Write expects its caller to have done so.
  CutToFit(cell);
  if (cell.kind == XlsxCell::Kind::Blank) return;
  errno = 0;
  Check(worksheet_write_string(worksheets_.at(sheet), row, column, cell.text.c_str(), wrapped ? wrappedBold_ : bold_));
  CountRow(sheet, row);
}

void XlsxWorkbook::SetColumnWidth(SheetIndex sheet, lxw_col_t column, double width) {
  errno = 0;
  Check(worksheet_set_column(worksheets_.at(sheet), column, column, width, nullptr));
}

void XlsxWorkbook::SetRowHeight(SheetIndex sheet, lxw_row_t row, double height) {
  errno = 0;
  Check(worksheet_set_row(worksheets_.at(sheet), row, height, nullptr));
}

void XlsxWorkbook::SetUpPrinting(SheetIndex sheet, const std::string& header, const std::string& footer,
                                 bool repeatFirstRow) {
  lxw_worksheet* worksheet = worksheets_.at(sheet);
  worksheet_set_landscape(worksheet);
  worksheet_set_paper(worksheet, kPaperA4);
  // No page high: as many pages down as the rows need.
  worksheet_fit_to_pages(worksheet, 1, 0);
  errno = 0;
  // The library refuses a header or footer over 255 characters, which Check turns into an
  // exception.
  Check(worksheet_set_header(worksheet, header.c_str()));
  Check(worksheet_set_footer(worksheet, footer.c_str()));
  if (repeatFirstRow) Check(worksheet_repeat_rows(worksheet, 0, 0));
}

void XlsxWorkbook::FreezeRows(SheetIndex sheet, lxw_row_t rows) {
  worksheet_freeze_panes(worksheets_.at(sheet), rows, 0);
}

void XlsxWorkbook::AutoFilter(SheetIndex sheet, lxw_row_t lastRow, lxw_col_t lastColumn) {
  errno = 0;
  Check(worksheet_autofilter(worksheets_.at(sheet), 0, 0, lastRow, lastColumn));
}

void XlsxWorkbook::SetCreated(std::time_t created) {
  lxw_doc_properties properties{};
  // Left at zero, the library would put in the current time and two runs would give different
  // files.
  properties.created = created;
  errno = 0;
  Check(workbook_set_properties(book_, &properties));
}

// Must come last and just once: closing assembles the archive and frees the book, and with it the
// sheets and formats this class points to.
void XlsxWorkbook::WriteTo(std::ostream& out) {
  errno = 0;
  const lxw_error error = workbook_close(book_);
  // Saved at once, before later calls can change errno.
  const int reason = errno;
  // Cleared before anything can throw, or the destructor would close a freed book.
  book_ = nullptr;
  // The system's reason where the failure is the file's (a full disk, a size limit); any other
  // failure's errno may be a stale one.
  if (error != LXW_NO_ERROR)
    Fail(reason != 0 && IsFileError(error) ? std::strerror(reason) : lxw_strerror(error));
  // The library can report success although a write failed.
  if (IsWriteFailure(reason)) Fail(std::strerror(reason));
  const int descriptor = fileno(scratch_.get());
  // Checked before the first byte is copied, so a faulty archive leaves `out` untouched.
  if (const auto fault = WorkbookArchiveFault(descriptor, written_)) Fail(*fault);
  std::array<char, 1 << 16> buffer;
  for (off_t at = 0;;) {
    // Reads from an explicit offset, whatever the descriptor's position. A short read just moves
    // `at` by what came, and an interrupted one is repeated at the same place.
    const ssize_t read = pread(descriptor, buffer.data(), buffer.size(), at);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) Fail(std::strerror(errno));
    if (read == 0) break;
    out.write(buffer.data(), read);
    at += read;
  }
}

void XlsxWorkbook::Check(lxw_error error) {
  // Looked at first, since the system's reason says more than the library's error code.
  FailOnWriteFailure();
  if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
}

void XlsxWorkbook::FailOnWriteFailure() const {
  if (IsWriteFailure(errno)) Fail(std::strerror(errno));
}

// Counts distinct rows, relying on their ascending order: cells in rows 0, 0 and 2 make two rows.
// `lastRows_` starts at 0, so the test for no rows yet is what lets row 0 be counted.
void XlsxWorkbook::CountRow(SheetIndex sheet, lxw_row_t row) {
  if (written_[sheet].rows != 0 && lastRows_[sheet] == row) return;
  ++written_[sheet].rows;
  lastRows_[sheet] = row;
}

void XlsxWorkbook::Fail(const std::string& reason) const {
  throw Exception(Say("Cannot write the output file '{}': {}.", shownAs_.string(), WithoutFullStop(reason)));
}

}  // namespace zrw::app
