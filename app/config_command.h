// `zrw config`: the configuration in force and where each value came from.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/config/configuration.h"

namespace zrw::app {

// Writes `configuration` to `out` as a configuration file would say it, each value with the file it
// came from (or zrw's default) and the files read as comments; `examples` is the installed examples'
// folder, searched after the report folders.
void RunConfig(const Configuration& configuration, const std::filesystem::path& examples, std::ostream& out);

}  // namespace zrw::app
