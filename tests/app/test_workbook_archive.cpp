// Reading a written workbook back: every fault a part cut short or damaged can show is found, and a
// whole archive passes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "app/output/workbook_archive.h"
#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::StartsWith;

constexpr const char* kSheet = "xl/worksheets/sheet1.xml";
constexpr const char* kTwoRows =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c "
    "r=\"A2\"><v>2</v></c></row>"
    "</sheetData></worksheet>";

// Writes `parts` (name -> content) into the zip `file`, stored uncompressed.
void WriteArchive(const std::filesystem::path& file, const std::map<std::string, std::string>& parts) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
    ASSERT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

std::optional<std::string> FaultOf(const std::filesystem::path& file,
                                   const std::vector<WrittenSheet>& sheets) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const auto fault = WorkbookArchiveFault(descriptor, sheets);
  close(descriptor);
  return fault;
}

// The archive with the first `from` in its bytes replaced by `to`.
void Damage(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadFile(file);
  const auto at = bytes.find(from);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, from.size(), to);
  WriteFile(file, bytes);
}

class WorkbookArchive : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_ / "book.xlsx"; }
  ScratchFolder folder_;
};

TEST_F(WorkbookArchive, AWholeArchivePasses) {
  WriteArchive(File(),
               {{"[Content_Types].xml", "<Types/>"}, {kSheet, kTwoRows}, {"docProps/app.bin", "\x01\x02"}});
  EXPECT_EQ(FaultOf(File(), {{"Funcionários", 2}}), std::nullopt);
}

TEST_F(WorkbookArchive, ASheetCutShortIsSaid) {
  const std::string whole = kTwoRows;
  for (const std::size_t length : {std::size_t{0}, std::size_t{60}, whole.size() - 1}) {
    WriteArchive(File(), {{kSheet, whole.substr(0, length)}});
    EXPECT_EQ(FaultOf(File(), {{"Funcionários", 2}}), "its part 'xl/worksheets/sheet1.xml' is cut short")
        << length;
  }
}

TEST_F(WorkbookArchive, AnyXmlPartCutShortIsNotWhole) {
  WriteArchive(File(), {{"[Content_Types].xml", "<Types><Default"}, {kSheet, kTwoRows}});
  EXPECT_THAT(FaultOf(File(), {{"Funcionários", 2}}).value_or(""),
              StartsWith("its part '[Content_Types].xml' is not whole: "));
}

TEST_F(WorkbookArchive, ASheetWithFewerRowsThanWrittenIsSaid) {
  WriteArchive(File(), {{kSheet, kTwoRows}});
  EXPECT_EQ(FaultOf(File(), {{"Funcionários", 3}}), "its sheet 'Funcionários' holds 2 of the 3 rows written");
}

TEST_F(WorkbookArchive, AMissingSheetIsSaid) {
  WriteArchive(File(), {{kSheet, kTwoRows}});
  EXPECT_EQ(FaultOf(File(), {{"Funcionários", 2}, {"Empresa", 1}}), "its sheet 'Empresa' is missing");
}

TEST_F(WorkbookArchive, APartThatDoesNotMatchItsChecksumCannotBeReadBack) {
  WriteArchive(File(), {{kSheet, kTwoRows}});
  Damage(File(), "<v>2</v>", "<v>3</v>");
  EXPECT_THAT(FaultOf(File(), {{"Funcionários", 2}}).value_or(""),
              StartsWith("its part 'xl/worksheets/sheet1.xml' cannot be read back: "));
}

TEST_F(WorkbookArchive, AFileThatIsNoArchiveCannotBeReadBack) {
  WriteFile(File(), "no zip at all");
  EXPECT_THAT(FaultOf(File(), {{"Funcionários", 2}}).value_or(""),
              StartsWith("the written workbook cannot be read back: "));
}

}  // namespace
}  // namespace zrw::app::testing
