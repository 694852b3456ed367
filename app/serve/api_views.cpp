// The JSON of reports and runs.
#include "app/serve/api_views.h"

#include <chrono>

#include "app/serve/served_print.h"

namespace zrw::app {

// Builds the JSON values the API sends for a report and a run, and turns such values into body
// text. A report's view comes from its definition alone, while a run's view comes from one
// snapshot of a status that may still be changing. Some keys are present only in some states, and
// the route handlers rely on that: a run's check, for one, is looked up in its view.
nlohmann::json ReportView(const ServedReport& report) {
  const ReportDefinition& definition = report.definition;
  nlohmann::json parameters = nlohmann::json::array();
  for (const ParameterDeclaration& parameter : definition.parameters) {
    nlohmann::json choices = nlohmann::json::array();
    for (const ParameterChoice& choice : parameter.choices) {
      choices.push_back({{"value", choice.value}, {"meaning", choice.meaning}});
    }
    // The default is null when none is declared, which keeps it apart from a default that is the
    // empty text.
    parameters.push_back({{"name", parameter.name},
                          {"type", TypeName(parameter.type)},
                          {"label", ShownName(parameter)},
                          {"description", parameter.description},
                          {"required", parameter.required},
                          {"default", parameter.defaultValue ? nlohmann::json(*parameter.defaultValue) : nlohmann::json()},
                          {"expected", ExpectedForm(parameter)},
                          {"choices", choices}});
  }
  return {{"id", report.id},
          {"title", definition.title},
          {"description", definition.description},
          {"parameters", parameters},
          {"reconciles", !definition.reconciliations.empty()}};
}

nlohmann::json RunView(const ServedRun& run) {
  // Taken once for the whole view, so that state, progress and error belong to the same moment; a
  // second call could mix two.
  const ServedRun::Status status = run.Snapshot();
  nlohmann::json given = nlohmann::json::object();
  for (const auto& [name, value] : run.Given()) given[name] = value;
  const auto seconds = [](std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
  };
  // An ended run has its fixed duration; one under way is measured up to now, so a run started 2.5
  // seconds ago gives 2.5. With neither, "seconds" is null.
  std::optional<std::chrono::steady_clock::duration> elapsed = status.took;
  if (!elapsed && status.started) elapsed = std::chrono::steady_clock::now() - *status.started;
  nlohmann::json view{{"id", run.Id()},
                      {"report", run.Report().id},
                      {"title", run.Report().definition.title},
                      {"parameters", given},
                      {"state", RunStateName(status.state)},
                      {"position", status.progress.position},
                      {"count", status.progress.count},
                      {"seconds", elapsed ? nlohmann::json(seconds(*elapsed)) : nlohmann::json()},
                      {"asked", std::chrono::duration_cast<std::chrono::seconds>(status.asked.time_since_epoch()).count()},
                      {"pages", status.outcome.pages},
                      {"error", status.error}};
  // Listed only once GetFile would serve them, since it refuses a run in any other state.
  if (status.state == RunState::Done) {
    nlohmann::json downloads = nlohmann::json::array();
    for (const RunDownload& download : kRunDownloads) downloads.push_back(download.extension);
    view["downloads"] = downloads;
  }
  // The key is left out, not set to null, when there is no reconciliation; GetCheck answers 404 on
  // its absence.
  if (!status.outcome.reconciliation.empty()) {
    view["check"] = {{"text", status.outcome.reconciliation}, {"allEqual", status.outcome.reconciled}};
  }
  return view;
}

std::string JsonText(const nlohmann::json& value) {
  // The -1 keeps the text on one line. The library's default error handler would throw on a byte
  // that is not UTF-8, and the request would fail instead of being answered.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zrw::app
