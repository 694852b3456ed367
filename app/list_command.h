// `zrw list`: the reports found by name (the report folders, then the installed examples).
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace zrw::app {

// Writes each report found in `folders` that reads as a definition to `out`, a line each: its name,
// title and file, in columns; only the names with `namesOnly`. A definition that cannot be read is
// said on `log` and left out; when none is found, `out` says where zrw looked.
void RunList(const std::vector<std::filesystem::path>& folders, bool namesOnly, std::ostream& out,
             std::ostream& log);

}  // namespace zrw::app
