// Where the run reads the input columns of the current row.
#pragma once

#include <array>

#include "host/field.h"
#include "report/input_columns.h"

namespace velmaro {

// The field at the position of each input column, resolved by name once per run: per-row reads go
// straight to the field, without a name look-up or an index check.
struct ColumnPositions {
  std::array<TField*, kInputColumnCount> fields{};
  TField& Field(InputColumn column) const { return *fields[static_cast<int>(column)]; }
};

}  // namespace velmaro
