// Fields: the columns of a dataset, as the module reads them.
//
// A field always reads its dataset's current row. Field references stay valid as long as the dataset
// lives; the dataset owns its fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "variant.h"
#include "zrw_api.h"

enum class TFieldType { ftUnknown, ftInteger, ftFloat, ftBCD, ftString, ftDate, ftDateTime };

class ZRW_API TField {
 public:
  virtual ~TField();

  virtual std::string_view FieldName() const = 0;
  virtual TFieldType DataType() const = 0;
  // Position of the column in its dataset, from 0; `TDataSet::Fields(Index())` is this field.
  virtual int Index() const = 0;

  virtual bool IsNull() const = 0;
  // The current row's value in the column's own type (null when the row has none).
  virtual Variant Value() const = 0;
  // As a 32-bit integer. Null reads as 0. Text that is not a whole number, a double with a fraction,
  // or a value outside 32 bits raises an Exception naming the column and the value.
  virtual std::int32_t AsInteger() const = 0;
  // As text (Variant::ToString of the value); null reads as the empty text.
  virtual std::string AsString() const = 0;
  // Appends AsString() to `text`; a field holding text copies it there without a text of its own.
  virtual void AppendString(std::string& text) const;
  // As a double; a null raises "Valor nulo na coluna <NAME>.", text that is not a number raises
  // "Valor '<text>' não é numérico.".
  virtual double AsFloat() const = 0;
};
