// From a served run to PrintOptions and back: the run as `zrw print --format none` with outputs of its
// own, the laid-out pages (kept as page files, then drawn as the PDF), the workbook and the CSV.
#include "app/serve/served_print.h"

#include <new>
#include <sstream>

#include "app/i18n/messages.h"
#include "app/output/output_formats.h"
#include "app/output/paged_sink.h"
#include "app/output/pdf_format.h"
#include "app/print/print_command.h"
#include "app/serve/page_files.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

// The pages kept as files, then drawn into the PDF; a stop asked while they are drawn ends the run.
class ServedPagesSink : public PagedSink {
 public:
  ServedPagesSink(const SinkInputs& inputs, ServedRun& run, int& pages)
      : PagedSink(inputs, PdfSettingsOf(inputs.definition).outline), inputs_(inputs), run_(run), pages_(pages) {}

 private:
  void Render(const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline) override {
    WritePageFiles(run_.Folder(), inputs_.definition, pages, outline);
    pages_ = static_cast<int>(pages.size());
    WritePdfFile(inputs_, pages, outline, run_.Folder() / kRunDownloads[0].file, [this](int drawn, int count) {
      // Drawing a long report takes longer than printing it: a stop is heard here too.
      if (!run_.Control().StopRequested()) return;
      throw Exception(Say("The run was stopped at page {} of {} at the user's request: no report was written.",
                          GroupedNumber(drawn), GroupedNumber(count)));
    });
  }

  SinkInputs inputs_;
  ServedRun& run_;
  int& pages_;
};

// What the outputs of one run are made with, kept for the length of the run.
struct ServedOutputs {
  ServedRun& run;
  std::optional<std::filesystem::path> workbook;
  std::optional<std::filesystem::path> table;
  int pages = 0;

  std::vector<std::unique_ptr<OutputSink>> Make(const SinkInputs& inputs) {
    std::vector<std::unique_ptr<OutputSink>> outputs;
    outputs.push_back(std::make_unique<ServedPagesSink>(inputs, run, pages));
    const SinkInputs toWorkbook{inputs.definition, inputs.fields, inputs.rows, inputs.parameters,
                                inputs.ranAt,      workbook,      false,       inputs.noRows};
    outputs.push_back(FindOutputFormat("xlsx")->make(toWorkbook));
    const SinkInputs toTable{inputs.definition, inputs.fields, inputs.rows, inputs.parameters,
                             inputs.ranAt,      table,         false,       inputs.noRows};
    outputs.push_back(FindOutputFormat("csv")->make(toTable));
    return outputs;
  }
};

PrintOptions ServedOptions(ServedRun& run, const std::optional<std::string>& database, ServedOutputs& outputs,
                           std::ostream& reconciliation) {
  PrintOptions options;
  options.definition = run.Report().definition.file;
  if (database) options.database = *database;
  options.parameters = run.Given();
  options.format = NoOutputFormat().name;
  options.quiet = true;
  options.check = !run.Report().definition.reconciliations.empty();
  options.reconciliationOut = &reconciliation;
  options.control = &run.Control();
  options.moreOutputs = [&outputs](const SinkInputs& inputs) { return outputs.Make(inputs); };
  return options;
}

}  // namespace

void RunServedPrint(ServedRun& run, const std::optional<std::string>& database) {
  const ThreadMessageLanguage language(run.Locale());
  std::ostringstream reconciliation;
  ServedOutputs outputs{run, run.Folder() / kRunDownloads[1].file, run.Folder() / kRunDownloads[3].file};
  std::string failure;
  try {
    std::filesystem::create_directories(run.Folder());
    RunPrint(ServedOptions(run, database, outputs, reconciliation));
    run.Finish(RunOutcome{outputs.pages, reconciliation.str(), !reconciliation.str().empty()});
    return;
  } catch (const Exception& error) {
    failure = error.Message();
  } catch (const std::bad_alloc&) {
    failure = Tr("There is not enough memory to finish the run: no report was written.");
  } catch (const std::exception& error) {
    failure = error.what();
  }
  std::error_code ignored;
  std::filesystem::remove_all(run.Folder(), ignored);
  run.Fail(failure, reconciliation.str());
}

}  // namespace zrw::app
