// Datasets: the rows a report prints and the results of the host's queries.
//
// `TDataSet` is the cursor interface the module reads through; `TzClientDataSet` is the host's in-memory
// dataset behind it (columnar, typed columns with nulls). A dataset has one current row; `Eof` is True
// once `Next` was asked to move past the last row (the current row then stays the last one) or when the
// dataset has no rows. Fields are the dataset's columns; a field always reads the dataset's current row.
//
// Field and dataset references stay valid as long as the dataset lives; the dataset owns its fields.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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

// Names a row independently of the dataset's order; valid until the dataset's rows are replaced.
using TBookmark = std::int64_t;

class ZRW_API TDataSet {
 public:
  virtual ~TDataSet();
  TDataSet() = default;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Makes the first row in the current order current; Eof becomes True only when there are no rows.
  virtual void First() = 0;
  // Makes the next row current; at the last row sets Eof and stays there.
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual int RecordCount() const = 0;

  virtual int FieldCount() const = 0;
  // The field at `index` (0 .. FieldCount()-1); another index raises an Exception.
  virtual TField& Fields(int index) = 0;
  // The field of that name, matched without regard to letter case; a missing name raises
  // "Campo '<NAME>' não encontrado.".
  virtual TField& FieldByName(std::string_view name) = 0;

  // Finds the first row in the current order whose fields (names separated by ';') equal `values`
  // exactly: same kind and value, letter case counting in text, null equal to null. On a match that row
  // becomes current, Eof becomes False and the result is True; on a miss the current row and Eof stay as
  // they were and the result is False. A missing field raises as FieldByName does; a number of values
  // other than the number of fields raises. Average O(1): an index per field list and order is built
  // on first use and reused.
  virtual bool Locate(std::string_view fieldNames, std::span<const Variant> values) = 0;

  // The current row, to come back to with GotoBookmark.
  virtual TBookmark GetBookmark() const = 0;
  // Makes the bookmarked row current and returns True (Eof False); a bookmark that names no row of this
  // dataset leaves the current row and Eof as they were and returns False.
  virtual bool GotoBookmark(TBookmark bookmark) = 0;
};

// The host's in-memory client dataset.
class ZRW_API TzClientDataSet : public TDataSet {
 public:
  TzClientDataSet();
  ~TzClientDataSet() override;

  // --- Building (host side). Fields are added before the first row. ---
  // Adds a column; a name already present (without regard to case) raises.
  TField& AddField(std::string_view name, TFieldType type);
  // Appends one row, a value per field in field order; a value that does not fit its column's type
  // raises (integers fit double and decimal columns, any value fits a text column as its text).
  void AppendRecord(std::span<const Variant> values);
  // Removes every row, keeping the fields; the order and the indexes are dropped.
  void EmptyDataSet();

  // --- Reading ---
  void First() override;
  void Next() override;
  bool Eof() const override;
  int RecordCount() const override;
  int FieldCount() const override;
  TField& Fields(int index) override;
  TField& FieldByName(std::string_view name) override;
  bool Locate(std::string_view fieldNames, std::span<const Variant> values) override;
  TBookmark GetBookmark() const override;
  bool GotoBookmark(TBookmark bookmark) override;

  // Orders the rows ascending by the listed fields (names separated by ';', the first most
  // significant, matched without regard to case): stable, text compared byte-wise, null first, numbers
  // and date-times by value (NaN after every number). An empty list restores the order of appending.
  // A missing field raises as FieldByName does and leaves the order unchanged. Afterwards the first
  // row is current.
  void SetIndexFieldNames(std::string_view fieldNames);
  const std::string& IndexFieldNames() const;

  // The runtime's own representation; opaque to modules.
  class Impl;
  Impl& Internals() { return *impl_; }
  const Impl& Internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The same dataset as a client dataset; a dataset of another class raises
// "O conjunto de dados não é um TzClientDataSet.".
ZRW_API TzClientDataSet& CDS(TDataSet& dataset);
// Takes ownership of a query result as a client dataset; another class raises as above, releasing it.
ZRW_API std::unique_ptr<TzClientDataSet> CDS(std::unique_ptr<TDataSet> dataset);
