// The row order: the sort, and the stepping from one row to the next, in sequence or through the table
// of row keys taken right after the sort.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/variant.h"
#include "report/hierarchy.h"
#include "report/row.h"

namespace velmaro {

class RowOrder {
 public:
  // Takes the record count of `rows`, which stands on its first row as delivered, sorts them by
  // `sortFields` and stands on the first row in sort order. `columns` are the fields of `rows`; both
  // must outlive the order.
  void Sort(TDataSet& rows, const ColumnPositions& columns, const std::string& sortFields);

  // Sets the stepping; keyed stepping copies the key of every row, in sort order, into its table and
  // comes back to the first row.
  void Start(Stepping stepping);

  // Makes the next row current; false when there is none, the rows standing then on the row just
  // processed. Keyed stepping that cannot reach the row of a line, or whose row no longer holds the
  // line's key, is the error "Linha <k> da ordem de impressão não encontrada.".
  bool Advance();

  // The record count taken before the sort.
  std::int32_t RowCount() const { return rowCount_; }

  // A line of the keyed stepping's table: the row key (CodigoEmpresa, DATAINICIAL, SEQ,
  // CodigoFuncContr) and what reaches its row. The table has a line per row, so each value is kept as
  // its kind and 64 bits (a text as its place in the order's list of texts): 48 bytes a line, where
  // four Variants take 168. Rows may share a key, so the bookmark, not the key, tells them apart.
  struct KeyLine {
    static constexpr int kValueCount = 4;
    std::array<std::uint64_t, kValueCount> bits{};
    std::array<VariantType, kValueCount> kinds{};
    TBookmark bookmark = 0;
  };

 private:
  void PositionOnKeyLine();

  TDataSet* rows_ = nullptr;
  const ColumnPositions* columns_ = nullptr;
  Stepping stepping_ = Stepping::Sequential;
  std::int32_t rowCount_ = 0;
  std::vector<KeyLine> keyTable_;
  std::vector<std::string> keyTexts_;  // the texts among the row keys' values
  // The index in `keyTable_` of the current row's line (the design numbers the lines from 1).
  std::int32_t keyLine_ = 0;
};

}  // namespace velmaro
