// The dataset builder: the report's 33 input columns with defaults, converted to their types at build.
#include "tests/support/rows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "host/dates.h"
#include "host/exception.h"
#include "report/contract.h"

namespace velmaro::testing {
namespace {

// The value of a column in the default row.
Variant DefaultValue(InputColumn column) {
  // Dates are written as text here; Converted turns them into date values at build if the column
  // still has a date type.
  switch (column) {
    case InputColumn::Compet:
      return "2026-11-01";
    case InputColumn::CodigoEmpresa:
    case InputColumn::CodigoEstab:
    case InputColumn::CodigoFuncContr:
    case InputColumn::CodigoLocalCtb:
    case InputColumn::CodigoCentroCusto:
    case InputColumn::Seq:
      return 1;
    case InputColumn::CodigoOutEmpEmp:
      return 0;
    case InputColumn::ClassifOrgan:
      return "01";
    case InputColumn::NomeFunc:
      return "Funcionario 1";
    case InputColumn::DataInicial:
      return "2025-01-01";
    case InputColumn::ValorSal:
      return 1000.0;
    case InputColumn::NomeEstab:
      return "Matriz";
    case InputColumn::DescrOrgan:
      return "Vendas";
    case InputColumn::DescrLocalCtb:
      return "Sul";
    case InputColumn::NomeOutEmp:
      return "Propria";
    case InputColumn::DescrCentroCusto:
      return "Comercial";
    case InputColumn::NomeEmpresa:
      return "Empresa 1";
    default:
      return 0.0;  // the fifteen amounts
  }
}

// The enumerator's number is the column's position in kInputColumns, columns_ and every row.
constexpr int ColumnIndexOf(InputColumn column) { return static_cast<int>(column); }

// Ignores case, so set("valorsal", ...) reaches ValorSal.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Decimal ToDecimal(const Variant& value) {
  if (value.Type() == VariantType::Double) {
    char text[64];
    // Four fixed decimals drop the binary tail of a double: 0.1 becomes "0.1000" before it is
    // parsed.
    std::snprintf(text, sizeof text, "%.4f", value.AsDouble());
    return Decimal::Parse(text);
  }
  if (value.Type() == VariantType::Integer) return Decimal::FromInteger(value.AsInteger());
  return Decimal::Parse(value.AsText());
}

// The value in the form its column takes; values of other kinds pass unchanged, for the dataset to judge.
Variant Converted(const Variant& value, TFieldType type) {
  // Null stays null in every column type, so a test can leave a field without a value.
  if (value.IsNull()) return value;
  switch (type) {
    case TFieldType::ftBCD:
      // A value that is already Decimal keeps its own digits instead of passing through text.
      if (value.Type() != VariantType::Decimal) return ToDecimal(value);
      break;
    case TFieldType::ftFloat:
      if (value.Type() == VariantType::Decimal) return value.AsDecimal().ToDouble();
      break;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      // Only text is parsed; a date value given directly is kept.
      if (value.Type() == VariantType::Text) return StrToDateTime(value.AsText());
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

TFieldType FieldTypeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer:
      return TFieldType::ftInteger;
    case ColumnKind::Real:
      return TFieldType::ftFloat;
    case ColumnKind::Text:
      return TFieldType::ftString;
    case ColumnKind::Date:
      return TFieldType::ftDate;
  }
  // Reached only by a value outside the four enumerators.
  return TFieldType::ftUnknown;
}

std::vector<std::string> InputColumnNames() {
  std::vector<std::string> names;
  for (const InputColumnSpec& column : kInputColumns) names.emplace_back(column.name);
  return names;
}

std::vector<std::string> AmountColumnNames() {
  const std::vector<std::string> names = InputColumnNames();
  const auto first = names.begin() + ColumnIndexOf(kFirstAmountColumn);
  // An iterator pair: copies kAmountParamCount names, starting at the first amount column.
  return {first, first + kAmountParamCount};
}

// Columns and defaults are filled in the order of kInputColumns, which lets an InputColumn serve
// as an index. One default row is added at once, so a new Rows can be edited without calling
// next().
Rows::Rows() {
  for (int column = 0; column < kInputColumnCount; ++column) {
    columns_.push_back({std::string(kInputColumns[column].name), FieldTypeOf(kInputColumns[column].kind)});
    defaults_.push_back(DefaultValue(static_cast<InputColumn>(column)));
  }
  rows_.push_back(defaults_);
}

Rows Rows::None() {
  // The columns remain, so the built dataset has its fields but no records.
  Rows rows;
  rows.rows_.clear();
  return rows;
}

// Searches the current names: after rename() the column answers to its new name and the old one
// raises. A column taken out with without() is still found.
int Rows::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (SameName(columns_[i].name, column)) return static_cast<int>(i);
  }
  throw Exception("Rows: coluna '" + std::string(column) + "' desconhecida.");
}

Rows& Rows::set(std::string_view column, Variant value) {
  if (rows_.empty()) throw Exception("Rows: não há linha para a coluna '" + std::string(column) + "'.");
  // Only the last row changes; earlier rows are finished once next() is called.
  rows_.back()[ColumnIndex(column)] = std::move(value);
  return *this;
}

Rows& Rows::setGroup(int firstColumn, Variant a, Variant b, Variant c, Variant d, Variant e) {
  // Five values, so kAmountsPerGroup must not exceed five.
  Variant values[] = {std::move(a), std::move(b), std::move(c), std::move(d), std::move(e)};
  // Goes through the column's current name, so a renamed amount column is still filled.
  for (int i = 0; i < kAmountsPerGroup; ++i) set(columns_[firstColumn + i].name, std::move(values[i]));
  return *this;
}

// The three group setters differ only in the group number, 0, 1 or 2, and fill consecutive columns
// in the order of their arguments.
Rows& Rows::adjustment(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(ColumnIndexOf(FirstColumnOfGroup(0)), std::move(remuneration), std::move(third),
                  std::move(inss), std::move(fgts), std::move(pis));
}

Rows& Rows::provision(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(ColumnIndexOf(FirstColumnOfGroup(1)), std::move(remuneration), std::move(third),
                  std::move(inss), std::move(fgts), std::move(pis));
}

Rows& Rows::difference(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(ColumnIndexOf(FirstColumnOfGroup(2)), std::move(remuneration), std::move(third),
                  std::move(inss), std::move(fgts), std::move(pis));
}

Rows& Rows::next() {
  // Copies the last row, so a test sets only what changes: after company(1), next() starts with
  // company 1 again. When there are no rows, the defaults are used.
  rows_.push_back(rows_.empty() ? defaults_ : rows_.back());
  return *this;
}

Rows& Rows::without(std::string_view column) {
  // The column is only marked, not erased, since erasing it would shift the positions that
  // InputColumn stands for.
  columns_[ColumnIndex(column)].present = false;
  return *this;
}

Rows& Rows::rename(std::string_view column, std::string_view name) {
  columns_[ColumnIndex(column)].name = std::string(name);
  return *this;
}

Rows& Rows::type(std::string_view column, TFieldType type) {
  // Values are converted at build, so type() may come before or after set().
  columns_[ColumnIndex(column)].type = type;
  return *this;
}

// Makes the amounts and the salary decimal fields; the default salary of 1000.0 is then parsed
// from "1000.0000" at build.
Rows& Rows::decimalAmounts() {
  for (int i = 0; i < kAmountParamCount; ++i)
    columns_[ColumnIndexOf(kFirstAmountColumn) + i].type = TFieldType::ftBCD;
  columns_[ColumnIndexOf(InputColumn::ValorSal)].type = TFieldType::ftBCD;
  return *this;
}

// Fields are added first, then the records. Both loops skip the same absent columns, which keeps
// each value lined up with its field. The builder itself is not changed: conversion works on
// copies, so it can be built again.
void Rows::buildInto(TzClientDataSet& dataset) const {
  for (const ColumnShape& column : columns_) {
    if (column.present) dataset.AddField(column.name, column.type);
  }
  for (const std::vector<Variant>& row : rows_) {
    std::vector<Variant> values;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (columns_[i].present) values.push_back(Converted(row[i], columns_[i].type));
    }
    dataset.AppendRecord(values);
  }
}

}  // namespace velmaro::testing
