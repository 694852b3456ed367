// The host's in-memory client dataset (`TzClientDataSet`): columnar, typed columns with nulls, behind the
// `TDataSet` interface (dataset.h) that the module reads through; query results are of this class.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dataset.h"
#include "field.h"
#include "variant.h"
#include "zrw_api.h"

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
