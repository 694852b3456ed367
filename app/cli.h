// The command line of zrw: `print`, `inspect` and `demo-db`, each with --help.
//
// Exit status: 0 success; 1 a run that ended with an error, written as "zrw: <message>" on standard
// error; 2 bad usage or a report definition that cannot be read.
#pragma once

#include <span>

#include "app/demo/demo_db.h"

namespace zrw::app {

// `demoData` are the data sets `demo-db` offers.
int RunCommandLine(int argc, char** argv, std::span<const DemoDataSet> demoData);

}  // namespace zrw::app
