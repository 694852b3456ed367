// Running a query on SQLite into the rows of a client dataset.
//
// Placeholders `:name` take the value of the parameter of that name (without regard to case), always
// bound, never spliced into the text. Column types come from the declared type of each result column
// (INT/INTEGER integer; REAL/FLOAT/DOUBLE double; DECIMAL/NUMERIC decimal, read exactly from the value's
// text; DATE date; DATETIME/TIMESTAMP date-time; anything else text); a column without a declared type
// follows the storage class of its values. Cells load straight into the typed columns.
#pragma once

#include <string_view>

#include "host/dataset.h"
#include "host/params.h"
#include "runtime/dataset_impl.h"

namespace zrw::runtime {

// What a placeholder without a parameter of its name gets.
enum class UnboundPlaceholder { Raise, BindNull };

// Runs the query of `source` (on its connection, or the default one) and makes its rows the rows of
// `dataset`, standing on the first; `dataset` then remembers `source`. A statement that would write
// raises when `source` is read-only. On error `dataset` is unchanged.
void LoadQuery(TzClientDataSet& dataset, const QuerySource& source, const TParams* params,
               UnboundPlaceholder unbound);

}  // namespace zrw::runtime
