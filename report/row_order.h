// The state of the row order: how far the run has come through the rows and, under keyed stepping,
// the table of row keys that leads it from one row to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/variant.h"

namespace velmaro {

struct RowOrder {
  // A line of the keyed stepping's table: the row key (CodigoEmpresa, DATAINICIAL, SEQ,
  // CodigoFuncContr) and what reaches its row. The table has a line per row, so each value is kept as
  // its kind and 64 bits (a text as its place in `keyTexts`): 48 bytes a line, where four Variants
  // take 168.
  struct KeyLine {
    static constexpr int kValueCount = 4;
    std::array<std::uint64_t, kValueCount> bits{};
    std::array<VariantType, kValueCount> kinds{};
    TBookmark bookmark = 0;
  };

  std::int32_t rowCount = 0;
  std::int32_t rowsVisited = 0;
  bool moreRows = false;
  std::vector<KeyLine> keyTable;
  std::vector<std::string> keyTexts;  // the texts among the row keys' values
  // The index in `keyTable` of the current row's line (the design numbers the lines from 1).
  std::int32_t keyLine = 0;
};

}  // namespace velmaro
