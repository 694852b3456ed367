// The six key values of a row, by which its groups are told apart.
#pragma once

#include <cstdint>
#include <string>

#include "host/field.h"
#include "report/column_positions.h"

namespace velmaro {

// The key values of a row (`PreviousKeys` holds those of the row processed last).
struct GroupKeys {
  std::int32_t company = 0;
  std::int32_t establishment = 0;
  std::string orgUnit;  // ClassifOrgan, exactly as read
  std::int32_t accountingLocation = 0;
  std::int32_t otherCompany = 0;
  std::int32_t costCentre = 0;
};

// Reads the six key values of the dataset's current row into `keys`, in the order of `GroupKeys`.
inline void ReadGroupKeys(const ColumnPositions& columns, GroupKeys& keys) {
  keys.company = columns.Field(InputColumn::CodigoEmpresa).AsInteger();
  keys.establishment = columns.Field(InputColumn::CodigoEstab).AsInteger();
  keys.orgUnit.clear();
  columns.Field(InputColumn::ClassifOrgan).AppendString(keys.orgUnit);
  keys.accountingLocation = columns.Field(InputColumn::CodigoLocalCtb).AsInteger();
  keys.otherCompany = columns.Field(InputColumn::CodigoOutEmpEmp).AsInteger();
  keys.costCentre = columns.Field(InputColumn::CodigoCentroCusto).AsInteger();
}

}  // namespace velmaro
