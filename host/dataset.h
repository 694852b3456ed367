// Datasets: the rows a report prints and the results of the host's queries.
//
// `TDataSet` is the cursor interface the module reads through. A dataset has one current row; `Eof` is
// True once `Next` was asked to move past the last row (the current row then stays the last one) or when
// the dataset has no rows. Its fields (field.h) are its columns; the dataset owns them, and references to
// them stay valid as long as it lives.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "field.h"
#include "variant.h"
#include "zrw_api.h"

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
