// The report's 33 input columns: their names, in the order in which the set-up resolves them.
#pragma once

#include <array>
#include <string_view>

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

}  // namespace velmaro
