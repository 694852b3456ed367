// The routes of `zrw serve`: the page with its style and script, and the JSON API they use (which
// scripts may use too). A report is named by its id in the catalogue, a run by its id, a run's files
// only through the run; nothing in a request is ever taken as a path.
#pragma once

#include <httplib.h>

#include "app/serve/access_guard.h"
#include "app/serve/report_catalogue.h"
#include "app/serve/run_store.h"

namespace zrw::app {

// What the routes reach, each of which must outlive the server; the routes keep a copy.
struct ApiContext {
  const ReportCatalogue& catalogue;
  RunStore& runs;
  const AccessGuard& guard;
};

void InstallRoutes(httplib::Server& server, const ApiContext& context);

}  // namespace zrw::app
