// How an output format's table of a definition is read: the format gives its keys and how each is
// stored in its settings; the definition reader hands it the table.
#pragma once

#include <toml++/toml.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/definition_reader.h"
#include "app/definition/format_settings.h"

namespace zrw::app {

// How a format's table is read: its name, its keys (dotted, for the list of every key a definition
// may give) and the reader, called with no table when the definition gives none.
struct FormatTable {
  std::string_view name;
  std::vector<std::string> keys;
  std::function<std::unique_ptr<FormatSettings>(const toml::table* table, const DefinitionReader& reader)> read;
};

// A key of a format's table and how it is stored in the format's settings; `name` is the key's dotted
// name ("pdf.bold").
template <class Settings>
struct SettingsKey {
  std::string_view key;
  void (*read)(const DefinitionReader& reader, std::string_view name, const toml::node& node, Settings& settings);
};

// The table of `format` read through `keys`, each key of the table once; refuses a key it lacks.
template <class Settings, std::size_t N>
FormatTable FormatTableOf(std::string_view format, const SettingsKey<Settings> (&keys)[N]) {
  std::vector<std::string> names;
  for (const SettingsKey<Settings>& entry : keys) names.push_back(std::string(format) + "." + std::string(entry.key));
  return {format, std::move(names), [format, &keys](const toml::table* table, const DefinitionReader& reader) {
            auto settings = std::make_unique<Settings>();
            if (table == nullptr) return std::unique_ptr<FormatSettings>(std::move(settings));
            for (const auto& [key, node] : *table) {
              // A structured binding is not captured: clang 14 refuses it.
              const std::string_view keyText = key.str();
              const std::string name = std::string(format) + "." + std::string(keyText);
              const auto* entry = std::find_if(std::begin(keys), std::end(keys),
                                               [&](const SettingsKey<Settings>& known) { return known.key == keyText; });
              if (entry == std::end(keys)) reader.FailUnknownKey(key, name);
              entry->read(reader, name, node, *settings);
            }
            return std::unique_ptr<FormatSettings>(std::move(settings));
          }};
}

}  // namespace zrw::app
