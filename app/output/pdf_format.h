// The PDF format's settings, the definition's [pdf] table:
//
//   [pdf]         bold = [N, ...]  shaded = [N, ...]  sections drawn in bold or on a shaded band
//                 subject = "..."               the document's subject (a template of parameters)
//   [[pdf.outline]] section = N, level = L, title = "..."   a bookmark per group that section N closes
//   [pdf]         outline_trailing = [N, ...]   sections printed after a group's close that start no group
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "app/definition/format_settings.h"
#include "app/definition/report_definition.h"
#include "app/layout/outline.h"
#include "app/layout/page_model.h"
#include "app/layout/template.h"
#include "app/output/output_sink.h"
#include "app/output/render_pdf.h"

namespace zrw::app {

struct PdfSettings : FormatSettings {
  std::set<int> boldSections;
  std::set<int> shadedSections;
  std::optional<Template> subject;
  OutlineDeclaration outline;
};

// The [pdf] settings of `definition`, read with the formats' tables.
const PdfSettings& PdfSettingsOf(const ReportDefinition& definition);

// Draws `pages`, whose groups are `outline`, into the PDF file `file` as the PDF format does; `heard`
// is told of each page drawn, and may raise to end the drawing (the file is then not written).
void WritePdfFile(const SinkInputs& inputs, const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline,
                  const std::filesystem::path& file, const PageProgress& heard = {});

}  // namespace zrw::app
