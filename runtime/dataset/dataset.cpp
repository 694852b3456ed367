// The host's in-memory client dataset: building, the cursor, ordering and Locate.
#include "host/dataset.h"

#include <algorithm>
#include <numeric>

#include "host/client_dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "runtime/dataset/dataset_impl.h"
#include "runtime/host_api/call_trace.h"
#include "runtime/names.h"
#include "runtime/text/messages.h"

using namespace zrw::runtime;

// Keeps the rows of a client dataset physically in their current order, so the cursor, Locate and
// the field objects all address a row by its stored number. Sorting goes through SetOrder, which
// moves the cells and renews two inverse maps: rowIds_ gives the bookmark of a stored row,
// positionOfRow_ the stored row of a bookmark. Bookmarks therefore survive a new sort, while
// Locate indexes are built on demand and dropped when rows change. The public class forwards to
// Impl.
TDataSet::~TDataSet() = default;

namespace {

// The columns of a field list; blank text means none. A missing name raises.
std::vector<int> ResolveFieldList(const Table& table, std::string_view fieldNames) {
  std::vector<int> columns;
  if (fieldNames.find_first_not_of(" \t") == std::string_view::npos) return columns;
  for (const std::string_view name : SplitFieldList(fieldNames)) columns.push_back(table.IndexOf(name));
  return columns;
}

}  // namespace

void TzClientDataSet::Impl::RaiseNoCurrentRow() { throw Exception(Tr("The dataset has no rows.")); }

TField& TzClientDataSet::Impl::AddField(std::string_view name, TFieldType type) {
  if (table_.Find(name) >= 0) throw Exception(Say("Field '{0}' already exists.", {name}));
  // A column added later would have no cells for the rows already stored.
  if (table_.RowCount() != 0) {
    throw Exception(Say("The field '{0}' can only be added before the first row.", {name}));
  }
  if (type == TFieldType::ftUnknown) throw Exception(Say("Unknown type for the field '{0}'.", {name}));
  table_.columns.emplace_back(std::string(name), type);
  SyncFields();
  return *fields_.back();
}

void TzClientDataSet::Impl::AppendRecord(std::span<const Variant> values) {
  if (values.size() != table_.columns.size()) {
    throw Exception(Say("{0} values were given for the {1} fields of the dataset.",
                        {std::to_string(values.size()), std::to_string(table_.columns.size())}));
  }
  std::vector<Variant> converted;
  converted.reserve(values.size());
  // All values are converted before any column is touched, so a failing conversion leaves the
  // columns at equal length.
  for (std::size_t i = 0; i < values.size(); ++i) converted.push_back(table_.columns[i].Converted(values[i]));
  const auto row = static_cast<std::int32_t>(table_.RowCount());
  for (std::size_t i = 0; i < converted.size(); ++i) table_.columns[i].AppendValue(converted[i]);
  // With n rows stored, the new one gets n both as stored row and as bookmark, which keeps the two
  // maps inverse whatever the order of the earlier rows.
  positionOfRow_.push_back(row);
  rowIds_.push_back(row);
  locateIndexes_.clear();
  position_ = static_cast<std::size_t>(row);
  eof_ = false;
}

// Columns and field objects stay; the index field names go, unlike in ReplaceRows, which sorts by
// them again.
void TzClientDataSet::Impl::EmptyDataSet() noexcept {
  for (Column& column : table_.columns) column.Clear();
  rowIds_.clear();
  positionOfRow_.clear();
  locateIndexes_.clear();
  indexFieldNames_.clear();
  position_ = 0;
  eof_ = true;
}

void TzClientDataSet::Impl::ReplaceRows(Table table) {
  std::vector<std::int32_t> loaded(table.RowCount());
  std::iota(loaded.begin(), loaded.end(), 0);
  // Sorting comes first because it can raise, for instance when the new table lacks an index
  // column, and the dataset is still unchanged here.
  std::vector<std::int32_t> order = SortedOrder(table, ResolveFieldList(table, indexFieldNames_), loaded);
  locateIndexes_.clear();  // they read the old columns
  table_ = std::move(table);
  rowIds_ = std::move(loaded);
  SyncFields();
  SetOrder(std::move(order));
}

// Keeps fields_ parallel to the columns. Growth moves only the owning pointers, so a TField
// reference stays valid until the column count shrinks past its index.
void TzClientDataSet::Impl::SyncFields() {
  const std::size_t count = table_.columns.size();
  if (fields_.size() > count) fields_.resize(count);
  while (fields_.size() < count) fields_.push_back(std::make_unique<ColumnField>(*this, static_cast<int>(fields_.size())));
}

void TzClientDataSet::Impl::SetOrder(std::vector<std::int32_t> order) {
  locateIndexes_.clear();
  // A permutation in ascending order is the stored order itself: nothing to move.
  if (!std::is_sorted(order.begin(), order.end())) {
    Column::ReorderScratch scratch;
    for (Column& column : table_.columns) column.Reorder(order, scratch);
  }
  std::vector<std::int32_t> ids;
  ids.reserve(order.size());
  // Example: with rowIds_ 0, 1, 2 and order 2, 0, 1, rowIds_ becomes 2, 0, 1 and positionOfRow_ 1,
  // 2, 0, so bookmark 2 leads to stored row 0.
  for (const std::int32_t row : order) ids.push_back(rowIds_[static_cast<std::size_t>(row)]);
  rowIds_ = std::move(ids);
  positionOfRow_.assign(rowIds_.size(), 0);
  for (std::size_t row = 0; row < rowIds_.size(); ++row) {
    positionOfRow_[static_cast<std::size_t>(rowIds_[row])] = static_cast<std::int32_t>(row);
  }
  First();
}

void TzClientDataSet::Impl::First() noexcept {
  position_ = 0;
  eof_ = rowIds_.empty();
}

// On the last row only eof_ changes: position_ stays, so the fields still read that row. Adding 1
// on the left avoids the wrap that size() - 1 would give on an empty dataset.
void TzClientDataSet::Impl::Next() noexcept {
  if (position_ + 1 < rowIds_.size()) {
    ++position_;
  } else {
    eof_ = true;
  }
}

void TzClientDataSet::Impl::RaiseNoField(int index) const {
  throw Exception(Say("Field of index {0} does not exist: the dataset has {1} fields.",
                      {std::to_string(index), std::to_string(FieldCount())}));
}

TField& TzClientDataSet::Impl::FieldByName(std::string_view name) {
  return *fields_[static_cast<std::size_t>(table_.IndexOf(name))];
}

bool TzClientDataSet::Impl::Locate(std::string_view fieldNames, std::span<const Variant> values) {
  // Indexes are cached under the exact text of the field list, so the same fields spelled
  // differently get a second index.
  auto found = locateIndexes_.find(fieldNames);
  if (found == locateIndexes_.end()) {
    std::vector<int> columns = ResolveFieldList(table_, fieldNames);
    if (columns.empty()) throw Exception(Tr("Locate needs at least one field."));
    auto index = std::make_unique<LocateIndex>(table_, std::move(columns));
    found = locateIndexes_.emplace(std::string(fieldNames), std::move(index)).first;
  }
  const LocateIndex& index = *found->second;
  // The index compares values with key columns pair by pair, so the counts must match before Find.
  if (index.KeyCount() != values.size()) {
    throw Exception(Say("Locate with {0} values for the {1} fields '{2}'.",
                        {std::to_string(values.size()), std::to_string(index.KeyCount()), fieldNames}));
  }
  const std::int64_t row = index.Find(values);
  if (row < 0) return false;
  // The row found is the position itself; a miss has already returned with the cursor unmoved.
  position_ = static_cast<std::size_t>(row);
  eof_ = false;
  return true;
}

TBookmark TzClientDataSet::Impl::GetBookmark() const noexcept {
  return rowIds_.empty() ? -1 : static_cast<TBookmark>(rowIds_[position_]);
}

// Refuses the -1 that GetBookmark gives for an empty dataset, leaving the cursor where it was.
bool TzClientDataSet::Impl::GotoBookmark(TBookmark bookmark) noexcept {
  if (bookmark < 0 || bookmark >= static_cast<TBookmark>(positionOfRow_.size())) return false;
  position_ = static_cast<std::size_t>(positionOfRow_[static_cast<std::size_t>(bookmark)]);
  eof_ = false;
  return true;
}

void TzClientDataSet::Impl::SetIndexFieldNames(std::string_view fieldNames) {
  // positionOfRow_ lists the stored rows in appended order, so equal keys fall back to that order
  // and not to the previous sort; a blank list restores it entirely. The names are stored only
  // afterwards, so an unknown field leaves both order and names as they were.
  SetOrder(SortedOrder(table_, ResolveFieldList(table_, fieldNames), positionOfRow_));
  indexFieldNames_ = std::string(fieldNames);
}

TzClientDataSet::TzClientDataSet() : impl_(std::make_unique<Impl>()) {}
TzClientDataSet::~TzClientDataSet() = default;

TField& TzClientDataSet::AddField(std::string_view name, TFieldType type) { return impl_->AddField(name, type); }
void TzClientDataSet::AppendRecord(std::span<const Variant> values) { impl_->AppendRecord(values); }
void TzClientDataSet::EmptyDataSet() { impl_->EmptyDataSet(); }
void TzClientDataSet::First() { impl_->First(); }
void TzClientDataSet::Next() { impl_->Next(); }
bool TzClientDataSet::Eof() const { return impl_->Eof(); }
int TzClientDataSet::RecordCount() const { return impl_->RecordCount(); }
int TzClientDataSet::FieldCount() const { return impl_->FieldCount(); }
TField& TzClientDataSet::Fields(int index) { return impl_->Fields(index); }
TField& TzClientDataSet::FieldByName(std::string_view name) { return impl_->FieldByName(name); }
TBookmark TzClientDataSet::GetBookmark() const { return impl_->GetBookmark(); }
bool TzClientDataSet::GotoBookmark(TBookmark bookmark) { return impl_->GotoBookmark(bookmark); }
const std::string& TzClientDataSet::IndexFieldNames() const { return impl_->IndexFieldNames(); }

bool TzClientDataSet::Locate(std::string_view fieldNames, std::span<const Variant> values) {
  return ReportedCall([&] { return impl_->Locate(fieldNames, values); },
                      [&](HostCallObserver& observer, const bool* found, const Exception* error) {
                        // A call that raised has no result and is reported as not found, along
                        // with its error.
                        observer.Locate(fieldNames, values, found != nullptr && *found, error);
                      });
}

void TzClientDataSet::SetIndexFieldNames(std::string_view fieldNames) {
  ReportedCall([&] { impl_->SetIndexFieldNames(fieldNames); },
               [&](HostCallObserver& observer, const Exception* error) { observer.SetIndexFieldNames(fieldNames, error); });
}

TzClientDataSet& CDS(TDataSet& dataset) {
  auto* client = dynamic_cast<TzClientDataSet*>(&dataset);
  if (client == nullptr) throw Exception(Tr("The dataset is not a TzClientDataSet."));
  return *client;
}

std::unique_ptr<TzClientDataSet> CDS(std::unique_ptr<TDataSet> dataset) {
  if (dataset == nullptr) return nullptr;
  // Checked while the pointer still owns the dataset: if this raises, the dataset is destroyed and
  // not leaked. It also makes the static_cast below valid.
  CDS(*dataset);
  return std::unique_ptr<TzClientDataSet>(static_cast<TzClientDataSet*>(dataset.release()));
}
