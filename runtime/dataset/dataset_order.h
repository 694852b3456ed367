// Orders of a client dataset's rows and the indexes that Locate answers from.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "host/variant.h"
#include "runtime/dataset/table.h"

namespace zrw::runtime {

// The rows of `table` (their numbers, from 0), given in their appended order as `appended`, ordered
// ascending by the columns `keyColumns`, the first most significant: stable (rows equal on every key
// keep the order in which they were appended), null first, text byte-wise, numbers by value, NaN after
// every other number. No keys: the appended order.
std::vector<std::int32_t> SortedOrder(const Table& table, std::span<const int> keyColumns,
                                      std::vector<std::int32_t> appended);

// The first row of a table (rows stored in the dataset's current order) holding each distinct key of
// some columns, found in O(1) on average. It reads `table` when asked, so the table must stay
// unchanged while the index is in use.
class LocateIndex {
 public:
  LocateIndex(const Table& table, std::vector<int> keyColumns);
  LocateIndex(const LocateIndex&) = delete;
  LocateIndex& operator=(const LocateIndex&) = delete;

  std::size_t KeyCount() const noexcept { return keyColumns_.size(); }
  // The first row whose key cells equal `values` exactly (same kind and value, null equal to null), or
  // -1. `values` has KeyCount() entries.
  std::int64_t Find(std::span<const Variant> values) const;

 private:
  using Probe = std::span<const Variant>;
  struct KeyHash {
    using is_transparent = void;
    const LocateIndex* index;
    std::size_t operator()(std::int32_t row) const noexcept;
    std::size_t operator()(Probe values) const noexcept;
  };
  struct KeyEqual {
    using is_transparent = void;
    const LocateIndex* index;
    bool operator()(std::int32_t left, std::int32_t right) const noexcept;
    bool operator()(Probe values, std::int32_t row) const noexcept;
    bool operator()(std::int32_t row, Probe values) const noexcept { return (*this)(values, row); }
  };

  const Table* table_;
  std::vector<int> keyColumns_;
  std::unordered_set<std::int32_t, KeyHash, KeyEqual> firstRows_;
};

}  // namespace zrw::runtime
