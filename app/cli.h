// The command line of zrw: `print`, `inspect` and `demo-db`, each with --help.
//
// Exit status: 0 success; 1 a run that ended with an error, written as "zrw: <message>" on standard
// error; 2 bad usage or a report definition that cannot be read.
#pragma once

namespace zrw::app {

int RunCommandLine(int argc, char** argv);

}  // namespace zrw::app
