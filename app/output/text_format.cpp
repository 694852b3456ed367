// The text output: the pages as the terminal shows them, to standard output or a file.
#include <iostream>

#include "app/i18n/messages.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "app/output/paged_sink.h"
#include "app/output/render_text.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

// The text shows no outline.
const OutlineDeclaration kNoOutline;

// Writes finished pages to the output file if one is named, otherwise to standard output; the
// outline it is handed goes unused.
class TextSink : public PagedSink {
 public:
  explicit TextSink(const SinkInputs& inputs) : PagedSink(inputs, kNoOutline) {}

 private:
  void Render(const std::vector<Page>& pages, const std::vector<OutlineEntry>&) override {
    const std::optional<std::filesystem::path>& file = Inputs().output;
    if (!file) {
      WriteTextPages(pages, std::cout);
      // Buffered bytes are pushed out before the state is tested; otherwise a write that fails
      // only on flushing would go unreported.
      std::cout.flush();
      if (!std::cout) throw Exception(Tr("Cannot write the report to standard output."));
      return;
    }
    OutputFile output(*file);
    WriteTextPages(pages, output.Stream());
    // Reached only once the pages are written: an exception on the way leaves the output
    // uncommitted.
    output.Commit();
  }

};

}  // namespace

OutputFormat TextFormat() {
  // FileUse::Optional goes with Render's branch for an absent output path.
  return {.name = "text",
          .help = TrLater("the pages as plain text, to standard output without -o"),
          .file = FileUse::Optional,
          .extensions = {".txt"},
          .settings = {},
          .make = [](const SinkInputs& inputs) { return std::make_unique<TextSink>(inputs); }};
}

}  // namespace zrw::app
