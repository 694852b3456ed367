// `zrw params`: the parameters a report takes, as its definition declares them.
#pragma once

#include <filesystem>
#include <ostream>

namespace zrw::app {

// Reads the definition at `file` and writes each parameter to `out`: name and label, type, default,
// allowed values with their meanings, and description. Raises DefinitionError.
void RunParams(const std::filesystem::path& file, std::ostream& out);

}  // namespace zrw::app
