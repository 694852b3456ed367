// The dataset builder: the report's 33 input columns with defaults, converted to their types at build.
#include "tests/support/rows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "host/dates.h"
#include "host/exception.h"

namespace velmaro::testing {
namespace {

struct DefaultColumn {
  const char* name;
  TFieldType type;
  Variant value;
};

// The report's input columns, in the order the report resolves them.
std::vector<DefaultColumn> DefaultColumns() {
  using enum TFieldType;
  return {
      {"Compet", ftDate, "2026-11-01"},
      {"CodigoEmpresa", ftInteger, 1},
      {"CodigoEstab", ftInteger, 1},
      {"ClassifOrgan", ftString, "01"},
      {"CodigoFuncContr", ftInteger, 1},
      {"NomeFunc", ftString, "Funcionario 1"},
      {"CodigoLocalCtb", ftInteger, 1},
      {"CodigoOutEmpEmp", ftInteger, 0},
      {"CodigoCentroCusto", ftInteger, 1},
      {"AJUSTEREMUNERACAO", ftFloat, 0.0},
      {"AJUSTETERCOFERIAS", ftFloat, 0.0},
      {"AJUSTEINSS", ftFloat, 0.0},
      {"AJUSTEFGTS", ftFloat, 0.0},
      {"AJUSTEPIS", ftFloat, 0.0},
      {"PROVISAOMESREMUNERACAO", ftFloat, 0.0},
      {"PROVISAOMESTERCOFERIAS", ftFloat, 0.0},
      {"PROVISAOMESINSS", ftFloat, 0.0},
      {"PROVISAOMESFGTS", ftFloat, 0.0},
      {"PROVISAOMESPIS", ftFloat, 0.0},
      {"DIFERENCAPAGAMENTOREMUNERACAO", ftFloat, 0.0},
      {"DIFERENCAPAGAMENTOTERCOFERIAS", ftFloat, 0.0},
      {"DIFERENCAPAGAMENTOINSS", ftFloat, 0.0},
      {"DIFERENCAPAGAMENTOFGTS", ftFloat, 0.0},
      {"DIFERENCAPAGAMENTOPIS", ftFloat, 0.0},
      {"DATAINICIAL", ftDate, "2025-01-01"},
      {"VALORSAL", ftFloat, 1000.0},
      {"NOMEESTAB", ftString, "Matriz"},
      {"DESCRORGAN", ftString, "Vendas"},
      {"DESCRLOCALCTB", ftString, "Sul"},
      {"NOMEOUTEMP", ftString, "Propria"},
      {"DESCRCENTROCUSTO", ftString, "Comercial"},
      {"SEQ", ftInteger, 1},
      {"NOMEEMPRESA", ftString, "Empresa 1"},
  };
}

constexpr int kFirstAdjustment = 9;
constexpr int kFirstProvision = 14;
constexpr int kFirstDifference = 19;
constexpr int kAmountsPerGroup = 5;
constexpr int kSalary = 25;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Decimal ToDecimal(const Variant& value) {
  if (value.Type() == VariantType::Double) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value.AsDouble());
    return Decimal::Parse(text);
  }
  if (value.Type() == VariantType::Integer) return Decimal::FromInteger(value.AsInteger());
  return Decimal::Parse(value.AsText());
}

// The value in the form its column takes; values of other kinds pass unchanged, for the dataset to judge.
Variant Converted(const Variant& value, TFieldType type) {
  if (value.IsNull()) return value;
  switch (type) {
    case TFieldType::ftBCD:
      if (value.Type() != VariantType::Decimal) return ToDecimal(value);
      break;
    case TFieldType::ftFloat:
      if (value.Type() == VariantType::Decimal) return value.AsDecimal().ToDouble();
      break;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      if (value.Type() == VariantType::Text) return StrToDateTime(value.AsText());
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

std::vector<std::string> InputColumnNames() {
  std::vector<std::string> names;
  for (const DefaultColumn& column : DefaultColumns()) names.emplace_back(column.name);
  return names;
}

std::vector<std::string> AmountColumnNames() {
  const std::vector<std::string> names = InputColumnNames();
  return {names.begin() + kFirstAdjustment, names.begin() + kFirstDifference + kAmountsPerGroup};
}

Rows::Rows() {
  for (DefaultColumn& column : DefaultColumns()) {
    columns_.push_back({column.name, column.type});
    defaults_.push_back(std::move(column.value));
  }
  rows_.push_back(defaults_);
}

Rows Rows::None() {
  Rows rows;
  rows.rows_.clear();
  return rows;
}

int Rows::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (SameName(columns_[i].name, column)) return static_cast<int>(i);
  }
  throw Exception("Rows: coluna '" + std::string(column) + "' desconhecida.");
}

Rows& Rows::set(std::string_view column, Variant value) {
  if (rows_.empty()) throw Exception("Rows: não há linha para a coluna '" + std::string(column) + "'.");
  rows_.back()[ColumnIndex(column)] = std::move(value);
  return *this;
}

Rows& Rows::setGroup(int firstColumn, Variant a, Variant b, Variant c, Variant d, Variant e) {
  Variant values[] = {std::move(a), std::move(b), std::move(c), std::move(d), std::move(e)};
  for (int i = 0; i < kAmountsPerGroup; ++i) set(columns_[firstColumn + i].name, std::move(values[i]));
  return *this;
}

Rows& Rows::adjustment(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(kFirstAdjustment, std::move(remuneration), std::move(third), std::move(inss),
                  std::move(fgts), std::move(pis));
}

Rows& Rows::provision(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(kFirstProvision, std::move(remuneration), std::move(third), std::move(inss),
                  std::move(fgts), std::move(pis));
}

Rows& Rows::difference(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis) {
  return setGroup(kFirstDifference, std::move(remuneration), std::move(third), std::move(inss),
                  std::move(fgts), std::move(pis));
}

Rows& Rows::next() {
  rows_.push_back(rows_.empty() ? defaults_ : rows_.back());
  return *this;
}

Rows& Rows::without(std::string_view column) {
  columns_[ColumnIndex(column)].present = false;
  return *this;
}

Rows& Rows::rename(std::string_view column, std::string_view name) {
  columns_[ColumnIndex(column)].name = std::string(name);
  return *this;
}

Rows& Rows::type(std::string_view column, TFieldType type) {
  columns_[ColumnIndex(column)].type = type;
  return *this;
}

Rows& Rows::decimalAmounts() {
  for (int i = kFirstAdjustment; i < kFirstDifference + kAmountsPerGroup; ++i)
    columns_[i].type = TFieldType::ftBCD;
  columns_[kSalary].type = TFieldType::ftBCD;
  return *this;
}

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
