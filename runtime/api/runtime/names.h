// Names of fields and parameters: matching without regard to letter case (ASCII, as column names are)
// and the ';'-separated field lists that sorting and Locate take.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/zrw_api.h"

namespace zrw::runtime {

ZRW_API bool EqualsIgnoreCase(std::string_view left, std::string_view right) noexcept;

// Hash and equality for maps keyed by name without regard to case; transparent, so a lookup by
// string_view allocates nothing.
struct IgnoreCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept;
};
struct IgnoreCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view left, std::string_view right) const noexcept {
    return EqualsIgnoreCase(left, right);
  }
};

// The names of a list such as "Compet; CodigoEmpresa", blanks around each name dropped. The views
// point into `list`.
std::vector<std::string_view> SplitFieldList(std::string_view list);

}  // namespace zrw::runtime
