// The settings of an output format: the table of the format's name in a definition ([pdf], [xlsx]),
// which the format reads beside its output (app/output/*_format.cpp); the definition reader hands it
// every such table, in the order of the file, and keeps what it made of it (format_table.h).
#pragma once

#include <functional>
#include <string_view>

namespace zrw::app {

struct ReportDefinition;

class FormatSettings {
 public:
  // The resolver of a template's row columns, given where the template stands ("section 8", its line)
  // so that an unknown column is named with its place.
  using ColumnBinder = std::function<std::function<int(std::string_view column)>(std::string_view where, int line)>;

  virtual ~FormatSettings() = default;
  // Resolves the columns the settings' templates show, once the query's result is known.
  virtual void BindColumns(const ColumnBinder&) {}
  // Refuses, with DefinitionError, settings that the rest of `definition` makes impossible; called once
  // the whole definition is read.
  virtual void Check(const ReportDefinition&) const {}
};

}  // namespace zrw::app
