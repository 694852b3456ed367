// The report's 33 input columns and the fields where the run reads them.
#pragma once

#include <array>
#include <string_view>

#include "host/dataset.h"

namespace velmaro {

// The input columns of the report's dataset, in the order in which the set-up resolves them.
enum class InputColumn : int {
  Compet,
  CodigoEmpresa,
  CodigoEstab,
  ClassifOrgan,
  CodigoFuncContr,
  NomeFunc,
  CodigoLocalCtb,
  CodigoOutEmpEmp,
  CodigoCentroCusto,
  AjusteRemuneracao,
  AjusteTercoFerias,
  AjusteInss,
  AjusteFgts,
  AjustePis,
  ProvisaoMesRemuneracao,
  ProvisaoMesTercoFerias,
  ProvisaoMesInss,
  ProvisaoMesFgts,
  ProvisaoMesPis,
  DiferencaPagamentoRemuneracao,
  DiferencaPagamentoTercoFerias,
  DiferencaPagamentoInss,
  DiferencaPagamentoFgts,
  DiferencaPagamentoPis,
  DataInicial,
  ValorSal,
  NomeEstab,
  DescrOrgan,
  DescrLocalCtb,
  NomeOutEmp,
  DescrCentroCusto,
  Seq,
  NomeEmpresa,
};
inline constexpr int kInputColumnCount = 33;

inline constexpr std::array<std::string_view, kInputColumnCount> kInputColumnNames = {
    "Compet",
    "CodigoEmpresa",
    "CodigoEstab",
    "ClassifOrgan",
    "CodigoFuncContr",
    "NomeFunc",
    "CodigoLocalCtb",
    "CodigoOutEmpEmp",
    "CodigoCentroCusto",
    "AJUSTEREMUNERACAO",
    "AJUSTETERCOFERIAS",
    "AJUSTEINSS",
    "AJUSTEFGTS",
    "AJUSTEPIS",
    "PROVISAOMESREMUNERACAO",
    "PROVISAOMESTERCOFERIAS",
    "PROVISAOMESINSS",
    "PROVISAOMESFGTS",
    "PROVISAOMESPIS",
    "DIFERENCAPAGAMENTOREMUNERACAO",
    "DIFERENCAPAGAMENTOTERCOFERIAS",
    "DIFERENCAPAGAMENTOINSS",
    "DIFERENCAPAGAMENTOFGTS",
    "DIFERENCAPAGAMENTOPIS",
    "DATAINICIAL",
    "VALORSAL",
    "NOMEESTAB",
    "DESCRORGAN",
    "DESCRLOCALCTB",
    "NOMEOUTEMP",
    "DESCRCENTROCUSTO",
    "SEQ",
    "NOMEEMPRESA",
};

// The field at the position of each input column, resolved by name once per run: per-row reads go
// straight to the field, without a name look-up or an index check.
struct ColumnPositions {
  std::array<TField*, kInputColumnCount> fields{};
  TField& Field(InputColumn column) const { return *fields[static_cast<int>(column)]; }
};

}  // namespace velmaro
