// The inside of TzClientDataSet: its columns, its fields, the current order and position, the Locate
// indexes over that order, and, for a query result, the query it came from.
//
// Runtime-only: the SQLite loader fills a Table and hands it over with ReplaceRows, so loading never goes
// through Variants.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/client_dataset.h"
#include "host/dataset.h"
#include "host/field.h"
#include "runtime/dataset/dataset_order.h"
#include "runtime/dataset/table.h"
#include "runtime/text/hash.h"

class TzSQLConnection;

namespace zrw::runtime {

// A field: one column of a dataset, read at the dataset's current row.
class ColumnField final : public TField {
 public:
  ColumnField(const TzClientDataSet::Impl& dataset, int index) : dataset_(dataset), index_(index) {}

  std::string_view FieldName() const override;
  TFieldType DataType() const override;
  int Index() const override { return index_; }
  bool IsNull() const override;
  Variant Value() const override;
  std::int32_t AsInteger() const override;
  std::string AsString() const override;
  void AppendString(std::string& text) const override;
  double AsFloat() const override;

 private:
  const Column& ColumnData() const;
  const TzClientDataSet::Impl& dataset_;
  int index_;
};

// Where a query result came from, so that RefreshSQL can run it again.
struct QuerySource {
  std::string sql;
  TzSQLConnection* connection = nullptr;  // null: the default connection at the time of running
  bool readOnly = true;                   // a statement that would write is refused
};

}  // namespace zrw::runtime

class TzClientDataSet::Impl {
 public:
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The stored row at the current position (rows are stored in the current order, so it is the
  // position itself); raises when the dataset has no rows.
  std::size_t CurrentRow() const {
    if (rowIds_.empty()) RaiseNoCurrentRow();
    return position_;
  }
  const zrw::runtime::Table& Rows() const noexcept { return table_; }

  TField& AddField(std::string_view name, TFieldType type);
  void AppendRecord(std::span<const Variant> values);
  void EmptyDataSet() noexcept;
  // Replaces every row by those of `table`, ordered by the current index field names; the fields stay
  // (the same objects, reading the new columns). On error nothing changes.
  void ReplaceRows(zrw::runtime::Table table);

  void First() noexcept;
  void Next() noexcept;
  bool Eof() const noexcept { return eof_; }
  int RecordCount() const noexcept { return static_cast<int>(rowIds_.size()); }
  int FieldCount() const noexcept { return static_cast<int>(fields_.size()); }
  // Read for every cell the module reads: the check stays inline, the message out of the way.
  TField& Fields(int index) {
    if (index < 0 || index >= FieldCount()) RaiseNoField(index);
    return *fields_[static_cast<std::size_t>(index)];
  }
  TField& FieldByName(std::string_view name);
  bool Locate(std::string_view fieldNames, std::span<const Variant> values);
  TBookmark GetBookmark() const noexcept;
  bool GotoBookmark(TBookmark bookmark) noexcept;
  void SetIndexFieldNames(std::string_view fieldNames);
  const std::string& IndexFieldNames() const noexcept { return indexFieldNames_; }

  const std::optional<zrw::runtime::QuerySource>& Source() const noexcept { return source_; }
  void SetSource(zrw::runtime::QuerySource source) { source_ = std::move(source); }

 private:
  [[noreturn]] static void RaiseNoCurrentRow();
  [[noreturn]] void RaiseNoField(int index) const;
  // Stores the rows in `order` (stored rows, the first to come first), standing on the first; the
  // Locate indexes of the old order go. Stepping through the order then reads memory forwards.
  void SetOrder(std::vector<std::int32_t> order);
  void SyncFields();

  zrw::runtime::Table table_;
  std::vector<std::unique_ptr<zrw::runtime::ColumnField>> fields_;
  std::vector<std::int32_t> rowIds_;         // the bookmark of each stored row: its number in appending
  std::vector<std::int32_t> positionOfRow_;  // the stored row of each bookmark, so in appended order
  std::size_t position_ = 0;
  bool eof_ = true;
  std::string indexFieldNames_;
  std::unordered_map<std::string, std::unique_ptr<zrw::runtime::LocateIndex>, zrw::runtime::TextHash,
                     std::equal_to<>>
      locateIndexes_;
  std::optional<zrw::runtime::QuerySource> source_;
};
