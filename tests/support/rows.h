// A compact builder of report datasets with the 33 input columns of the vacation provision report.
//
//   auto rows = Rows().company(1).estab(7).contract(57)
//                     .next().contract(58)          // a second row, a copy of the first but for the contract
//                     .build();                     // std::unique_ptr<TzClientDataSet>
//
// `Rows()` starts with one row of defaults; every setter changes the last row; `next()` appends a copy
// of the last row. `Rows::None()` has the columns and no row. Any column can be set by name (`set`),
// removed (`without`), renamed (`rename`) or given another type (`type`, `decimalAmounts`); values given as
// text, numbers or dates are converted to the column's type when the dataset is built (a date column takes
// "yyyy-mm-dd" text; a decimal column takes doubles and text exactly as written to four places).
//
// Defaults (types in brackets): Compet "2026-11-01" [date]; CodigoEmpresa 1, CodigoEstab 1 [integer];
// ClassifOrgan "01" [text]; CodigoFuncContr 1 [integer]; NomeFunc "Funcionario 1"; CodigoLocalCtb 1,
// CodigoOutEmpEmp 0, CodigoCentroCusto 1 [integer]; the fifteen amounts 0.0 [double]; DATAINICIAL
// "2025-01-01" [date]; VALORSAL 1000.0 [double]; NOMEESTAB "Matriz", DESCRORGAN "Vendas",
// DESCRLOCALCTB "Sul", NOMEOUTEMP "Propria", DESCRCENTROCUSTO "Comercial" [text]; SEQ 1 [integer];
// NOMEEMPRESA "Empresa 1" [text].
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/client_dataset.h"
#include "host/field.h"
#include "host/variant.h"
#include "report/contract.h"

namespace velmaro::testing {

// The report's 33 input columns, in the order the report resolves them.
std::vector<std::string> InputColumnNames();
// The field type a dataset gives a column of the kind.
TFieldType FieldTypeOf(ColumnKind kind);
// The fifteen amounts: adjustments, month provisions and payment differences, each group in the input's
// order.
std::vector<std::string> AmountColumnNames();

class Rows {
 public:
  Rows();
  // The 33 columns and no row.
  static Rows None();

  // The last row's keys and names.
  Rows& compet(std::string_view date) { return set("Compet", std::string(date)); }
  Rows& company(int code) { return set("CodigoEmpresa", code); }
  Rows& estab(int code) { return set("CodigoEstab", code); }
  Rows& orgUnit(std::string_view classification) { return set("ClassifOrgan", std::string(classification)); }
  Rows& contract(int code) { return set("CodigoFuncContr", code); }
  Rows& employeeName(std::string_view name) { return set("NomeFunc", std::string(name)); }
  Rows& accountingLocation(int code) { return set("CodigoLocalCtb", code); }
  Rows& otherCompany(int code) { return set("CodigoOutEmpEmp", code); }
  Rows& costCentre(int code) { return set("CodigoCentroCusto", code); }
  Rows& startDate(std::string_view date) { return set("DATAINICIAL", std::string(date)); }
  Rows& salary(Variant value) { return set("VALORSAL", std::move(value)); }
  Rows& estabName(std::string_view name) { return set("NOMEESTAB", std::string(name)); }
  Rows& orgUnitName(std::string_view name) { return set("DESCRORGAN", std::string(name)); }
  Rows& accountingLocationName(std::string_view name) { return set("DESCRLOCALCTB", std::string(name)); }
  Rows& otherCompanyName(std::string_view name) { return set("NOMEOUTEMP", std::string(name)); }
  Rows& costCentreName(std::string_view name) { return set("DESCRCENTROCUSTO", std::string(name)); }
  Rows& seq(int value) { return set("SEQ", value); }
  Rows& companyName(std::string_view name) { return set("NOMEEMPRESA", std::string(name)); }

  // The last row's amounts, each group in the input's column order: remuneration, one-third bonus,
  // INSS, FGTS, PIS.
  Rows& adjustment(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis);
  Rows& provision(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis);
  Rows& difference(Variant remuneration, Variant third, Variant inss, Variant fgts, Variant pis);

  // Any column of the last row, by name without regard to case; `Variant()` is null.
  Rows& set(std::string_view column, Variant value);
  // Appends a row, a copy of the last one (a default row when there is none).
  Rows& next();

  // Leaves the column out of the dataset.
  Rows& without(std::string_view column);
  // Gives the column another name in the dataset.
  Rows& rename(std::string_view column, std::string_view name);
  // Gives the column another type.
  Rows& type(std::string_view column, TFieldType type);
  // The fifteen amounts and VALORSAL as decimal columns.
  Rows& decimalAmounts();

  int RowCount() const { return static_cast<int>(rows_.size()); }

  std::unique_ptr<TzClientDataSet> build() const { return build<TzClientDataSet>(); }
  // Builds into a dataset class derived from TzClientDataSet (a test double, for instance).
  template <class DataSet>
  std::unique_ptr<DataSet> build() const {
    auto dataset = std::make_unique<DataSet>();
    buildInto(*dataset);
    return dataset;
  }
  // Adds the columns and rows to an empty dataset.
  void buildInto(TzClientDataSet& dataset) const;

 private:
  struct ColumnShape {
    std::string name;
    TFieldType type;
    bool present = true;
  };

  int ColumnIndex(std::string_view column) const;
  Rows& setGroup(int firstColumn, Variant a, Variant b, Variant c, Variant d, Variant e);

  std::vector<ColumnShape> columns_;
  std::vector<Variant> defaults_;
  std::vector<std::vector<Variant>> rows_;
};

}  // namespace velmaro::testing
