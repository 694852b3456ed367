// The rows of a client dataset, stored by column: one typed vector per column, and a null flag per cell
// in a column that has nulls.
//
// Integers, decimals (in units of 1/10,000) and date-times (milliseconds since 1970-01-01) share an
// integer vector; doubles have theirs; texts live in one byte buffer per column with the place of each
// row's text in it. Reading a number allocates nothing. The loader of query results and
// TzClientDataSet::AppendRecord both append here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/field.h"
#include "host/variant.h"
#include "runtime/dataset/cells.h"

namespace zrw::runtime {

// How a column's values are kept and which Variant kind they read as.
enum class CellKind { Integer, Double, Decimal, Text, DateTime };
CellKind CellKindOf(TFieldType type);
// The field type's name in messages ("inteiro", "texto" ...).
const char* FieldTypeName(TFieldType type);

class Column {
 public:
  Column(std::string name, TFieldType type);

  const std::string& Name() const noexcept { return name_; }
  TFieldType Type() const noexcept { return type_; }
  CellKind Kind() const noexcept { return kind_; }
  std::size_t Size() const noexcept { return size_; }

  // A column without nulls has no flags: reading it streams its values alone.
  bool IsNull(std::size_t row) const noexcept { return nullCount_ != 0 && nulls_[row] != 0; }
  // The stored integer: the integer, the decimal's units or the date-time's milliseconds.
  std::int64_t IntegerAt(std::size_t row) const noexcept { return integers_[row]; }
  double DoubleAt(std::size_t row) const noexcept { return doubles_[row]; }
  std::string_view TextAt(std::size_t row) const noexcept {
    const TextSpan span = textSpans_[row];
    return std::string_view(textBytes_.data() + span.start, span.size);
  }
  // The cell as a Variant of the column's kind (null when null).
  Variant ValueAt(std::size_t row) const;
  // The cell as Variant::ToString writes it.
  std::string TextOf(std::size_t row) const;

  // Appending: the caller appends exactly one cell per row, of the column's kind. The numbers are
  // appended inline: the loader appends every cell of a query result.
  void AppendNull();
  // Integer, Decimal (units) and DateTime (milliseconds) columns.
  void AppendInteger(std::int64_t value) {
    AppendNotNull();
    integers_.push_back(value);
  }
  void AppendDouble(double value) {
    AppendNotNull();
    doubles_.push_back(value);
  }
  void AppendText(std::string_view value);
  // `value` converted to the column's type, for appending with AppendValue: integers fit double and
  // decimal columns, anything fits a text column as its text. Raises
  // "Valor '<text>' não cabe no campo <NAME> do tipo <type>." otherwise.
  Variant Converted(const Variant& value) const;
  // Appends a value that Converted returned.
  void AppendValue(const Variant& converted);

  void Clear() noexcept;
  void Reserve(std::size_t rows);
  // Gives back the memory reserved past the last row, once the rows are all appended.
  void ShrinkToFit();
  // Puts the cells in `order` (row i becomes the old row order[i]), so that reading in that order
  // walks memory forwards. The cells are gathered into `scratch`, which then holds the old cells: the
  // columns of a table reordered one after another reuse one another's memory rather than each
  // taking new memory from the system.
  struct ReorderScratch;
  void Reorder(std::span<const std::int32_t> order, ReorderScratch& scratch);

  // Turns a column of whole numbers into one of doubles, or any column into one of texts, keeping the
  // values (the loader's columns without a declared type follow their values this way).
  void WidenTo(TFieldType type);

 private:
  // Where each row's text lies in textBytes_. Rows may share their bytes. Two 32-bit halves keep a
  // place at 8 bytes (a million rows' places are a large part of a sorted table's memory), so a
  // column's texts are bounded by 4 GiB.
  struct TextSpan {
    std::uint32_t start;
    std::uint32_t size;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
  };

  // Counts a row with a value, and its flag once the column has flags.
  void AppendNotNull() {
    if (nullCount_ != 0) nulls_.push_back(0);
    ++size_;
  }
  // The span of `value` for the next row: that of the row before when it holds the same
  // text (key and description columns repeat it row after row), otherwise new bytes at the end.
  // Raises "Os textos do campo <NAME> passam de 4 GiB." when they would not fit in a span.
  TextSpan AppendedSpan(std::string_view value);
  void ReorderTexts(std::span<const std::int32_t> order, ReorderScratch& scratch);

  std::string name_;
  TFieldType type_;
  CellKind kind_;
  Cells<std::int64_t> integers_;
  Cells<double> doubles_;
  Cells<char> textBytes_;
  Cells<TextSpan> textSpans_;
  Cells<std::uint8_t> nulls_;  // a flag per row once the column has a null, else empty
  std::size_t nullCount_ = 0;
  std::size_t size_ = 0;
};

// Memory that reordering the columns of a table passes from each column to the next.
struct Column::ReorderScratch {
  Cells<std::int64_t> integers;
  Cells<double> doubles;
  Cells<char> textBytes;
  Cells<TextSpan> textSpans;
  Cells<std::uint8_t> nulls;
};

// The columns of a dataset, all of one length.
struct Table {
  std::vector<Column> columns;

  std::size_t RowCount() const noexcept { return columns.empty() ? 0 : columns.front().Size(); }
  // The position of the column named `name` without regard to case, or -1.
  int Find(std::string_view name) const noexcept;
  // As Find; a missing name raises "Campo '<NAME>' não encontrado.".
  int IndexOf(std::string_view name) const;
};

}  // namespace zrw::runtime
