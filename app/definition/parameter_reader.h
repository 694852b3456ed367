// Reading the [parameters] table of a report definition (internal to the definition reader).
//
//   [parameters]
//   pTipo = "1"                         the short form: a text with that default
//   pQuebra = { type = "choice", default = "1", label = "...", description = "...", required = false,
//               values = { "1" = "what 1 means", "2" = "..." } }     (or values = ["1", "2"])
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/definition/definition_reader.h"
#include "app/definition/parameter.h"

namespace zrw::app {

// Raises DefinitionError "<file>:<line>: <reason>.".
[[noreturn]] void FailAt(const std::filesystem::path& file, const toml::source_region& where,
                         std::string_view reason);

// `node` as a section number from 1 to kMaxSection; raises DefinitionError naming `key` otherwise.
int SectionNumberAt(const std::filesystem::path& file, const toml::node& node, std::string_view key);

// A table of NAME = "value" under `key` (a reconciliation's or a variant's `when`), in its order;
// raises DefinitionError.
std::vector<std::pair<std::string, std::string>> ReadConditions(const toml::node& node, std::string_view key,
                                                                const std::filesystem::path& file);

// The declarations of `table`, sorted by name; raises DefinitionError.
std::vector<ParameterDeclaration> ReadParameters(const toml::table& table, const std::filesystem::path& file);

}  // namespace zrw::app
