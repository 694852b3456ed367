// Reading the [[reconcile]] tables of a report definition (internal to the definition reader).
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <vector>

#include "app/definition/reconciliation.h"

namespace zrw::app {

// The reconciliations of `node` (an array of tables); raises DefinitionError.
std::vector<Reconciliation> ReadReconciliations(const toml::node& node, const std::filesystem::path& file);

}  // namespace zrw::app
