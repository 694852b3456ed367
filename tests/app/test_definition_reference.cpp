// docs/report-definition.md kept true: its list of keys is the reader's, and its TOML examples are
// definitions the reader accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/definition/report_definition.h"
#include "app/output/output_formats.h"
#include "tests/app/app_test_support.h"

namespace zrw::app {
namespace {

using testing::Lines;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// Compares the reference document with the definition reader: key names in both directions, and
// each TOML block by loading it. Two line scanners, one for keys and one for examples, work on the
// lines returned here, and the document is read again for each. Both depend on its layout: the
// exact heading, keys in backticks at the start of a row, and fences alone on their lines.
std::vector<std::string> ReferenceLines() {
  return Lines(ReadFile(std::filesystem::path(ZRW_DOCS) / "report-definition.md"));
}

// The first cell, in backticks, of each row of the tables under the heading "## Keys".
std::set<std::string> DocumentedKeys() {
  std::set<std::string> keys;
  bool inKeys = false;
  for (const std::string& line : ReferenceLines()) {
    // Each second-level heading decides anew, so the next one ends the section. A "### " heading
    // does not match and leaves the flag alone.
    if (line.starts_with("## ")) inKeys = line == "## Keys";
    if (!inKeys || !line.starts_with("| `")) continue;
    // 3 is the length of the "| `" before the key: in "| `title` |" the closing backtick is at 8,
    // and the 5 characters from 3 are the key.
    const auto close = line.find('`', 3);
    if (close != std::string::npos) keys.insert(line.substr(3, close - 3));
  }
  return keys;
}

// The text of every ```toml block.
std::vector<std::string> TomlExamples() {
  std::vector<std::string> examples;
  // Holds a value only inside a block, which tells an empty block from no block.
  std::optional<std::string> open;
  for (const std::string& line : ReferenceLines()) {
    if (!open && line == "```toml") {
      open.emplace();
    } else if (open && line == "```") {
      examples.push_back(std::move(*open));
      // Moving the string out leaves the optional engaged, so without this the following text
      // would be taken as part of a block.
      open.reset();
    } else if (open) {
      *open += line + '\n';
    }
  }
  return examples;
}

TEST(DefinitionReference, ListsExactlyTheKeysTheReaderKnows) {
  const std::vector<std::string> known = DefinitionKeys(FormatTables());
  // set_difference needs both ranges sorted, which the sets ensure.
  const std::set<std::string> read(known.begin(), known.end());
  const std::set<std::string> documented = DocumentedKeys();
  std::vector<std::string> undocumented;
  std::vector<std::string> unknown;
  std::set_difference(read.begin(), read.end(), documented.begin(), documented.end(),
                      std::back_inserter(undocumented));
  std::set_difference(documented.begin(), documented.end(), read.begin(), read.end(),
                      std::back_inserter(unknown));
  EXPECT_THAT(undocumented, ::testing::IsEmpty()) << "keys the reader knows and the document lacks";
  EXPECT_THAT(unknown, ::testing::IsEmpty()) << "keys the document lists and the reader refuses";
}

TEST(DefinitionReference, EveryTomlExampleIsADefinitionTheReaderAccepts) {
  const std::vector<std::string> examples = TomlExamples();
  // Without this, a document whose blocks are no longer recognized would pass with nothing
  // checked.
  ASSERT_FALSE(examples.empty());
  const ScratchFolder scratch;
  for (const std::string& example : examples) {
    WriteFile(scratch / "example.toml", example);
    EXPECT_NO_THROW(LoadReportDefinition(scratch / "example.toml", FormatTables())) << example;
  }
}

}  // namespace
}  // namespace zrw::app
