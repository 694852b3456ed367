// `zrw inspect`: what a report module offers, without running a report.
#pragma once

#include <ostream>
#include <string>

namespace zrw::app {

// Loads `module` (a name beside zrw or a path) and writes its exports and the registered class's name
// and Versao to `out`; raises Exception when it cannot be loaded.
void RunInspect(const std::string& module, std::ostream& out);

}  // namespace zrw::app
