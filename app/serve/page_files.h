// The laid-out pages of a served run kept on disk, so that any page is served without the report in
// memory: each page as HTML in a file of its own (bold and shaded as the PDF draws them), the outline
// as JSON, and the text output, which the search reads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/report_definition.h"
#include "app/layout/outline.h"
#include "app/layout/page_model.h"

namespace zrw::app {

// The text output, one of the run's downloads.
inline constexpr std::string_view kTextOutput = "output.txt";
inline constexpr std::string_view kOutlineFile = "outline.json";

// Writes the pages, the outline and the text into `folder`; raises Exception when a file cannot be
// written.
void WritePageFiles(const std::filesystem::path& folder, const ReportDefinition& definition,
                    const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline);

// The HTML of page `number` (from 1), or nullopt for a page the run does not have.
std::optional<std::string> ReadPageFile(const std::filesystem::path& folder, int number);

struct PageHit {
  int page = 0;
  std::string line;
};

// The lines holding `text` (letter case aside, for ASCII letters), page by page, at most `limit`.
std::vector<PageHit> SearchPages(const std::filesystem::path& folder, std::string_view text, std::size_t limit);

}  // namespace zrw::app
