// A report's named parameters, as a plug-in module sees them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "zrw_api.h"

// The report's named parameters: texts by name (names of at most 128 characters, matched exactly).
class ZRW_API TzpqPowerParam {
 public:
  TzpqPowerParam();
  ~TzpqPowerParam();
  TzpqPowerParam(const TzpqPowerParam&) = delete;
  TzpqPowerParam& operator=(const TzpqPowerParam&) = delete;

  // The parameter's text; a name the report does not define gives the empty text.
  std::string GetValues(std::string_view name);
  // Stores `value` under `name`, defining the name when it is new; every section printed afterwards
  // shows it until it is set again.
  void SetValues(std::string_view name, std::string_view value);
  // Both raise "Nome de parâmetro com mais de 128 caracteres: '<name>'." for a longer name.

  // Host side: reads a value without it counting as a call of the module (rendering, tests);
  // nullptr when the name was never set. Valid until the parameter is set again.
  const std::string* Peek(std::string_view name) const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
