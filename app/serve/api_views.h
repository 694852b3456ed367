// What the JSON API says of a report and of a run.
#pragma once

#include <nlohmann/json.hpp>

#include "app/serve/report_catalogue.h"
#include "app/serve/served_run.h"

namespace zrw::app {

// The id, title, description, declared parameters (with their expected forms in the thread's language)
// and whether the report reconciles its figures.
nlohmann::json ReportView(const ServedReport& report);
// The id, report, values given, state, progress, pages, error and reconciliation.
nlohmann::json RunView(const ServedRun& run);

// `value` as a response body; bytes that are not UTF-8 (a name in a broken encoding) become U+FFFD.
std::string JsonText(const nlohmann::json& value);

}  // namespace zrw::app
