// The report's contract: what the module, its definition (examples/provisao-ferias/report.toml), its
// demo data, the tests' datasets and fixtures and the benchmark all agree on. The sections the run
// prints, the 33 input columns with their kinds, the options the run reads with their defaults, and the
// parameters it publishes before each section. Plain constants only, so that any of them can read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmaro {

// The sections the run prints.
inline constexpr int kDetailSection = 8;
inline constexpr int kOtherCompanyCostCentreFooter = 9;
inline constexpr int kOrgUnitFooter = 10;
inline constexpr int kEstablishmentFooter = 11;
inline constexpr int kAccountingLocationFooter = 12;
inline constexpr int kCompanyFooter = 13;
inline constexpr int kGroupHeaderSection = 14;
inline constexpr int kTransferNoticeSection = 15;

// The kind of an input column, as the report's tables declare it.
enum class ColumnKind { Integer, Real, Text, Date };

constexpr std::string_view SqlType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer:
      return "INTEGER";
    case ColumnKind::Real:
      return "REAL";
    case ColumnKind::Text:
      return "TEXT";
    case ColumnKind::Date:
      return "DATE";
  }
  return {};
}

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

struct InputColumnSpec {
  std::string_view name;
  ColumnKind kind;
};

// Each input column's name, as the dataset spells it, and its kind, in the order of `InputColumn`.
inline constexpr std::array<InputColumnSpec, kInputColumnCount> kInputColumns = {{
    {"Compet", ColumnKind::Date},
    {"CodigoEmpresa", ColumnKind::Integer},
    {"CodigoEstab", ColumnKind::Integer},
    {"ClassifOrgan", ColumnKind::Text},
    {"CodigoFuncContr", ColumnKind::Integer},
    {"NomeFunc", ColumnKind::Text},
    {"CodigoLocalCtb", ColumnKind::Integer},
    {"CodigoOutEmpEmp", ColumnKind::Integer},
    {"CodigoCentroCusto", ColumnKind::Integer},
    {"AJUSTEREMUNERACAO", ColumnKind::Real},
    {"AJUSTETERCOFERIAS", ColumnKind::Real},
    {"AJUSTEINSS", ColumnKind::Real},
    {"AJUSTEFGTS", ColumnKind::Real},
    {"AJUSTEPIS", ColumnKind::Real},
    {"PROVISAOMESREMUNERACAO", ColumnKind::Real},
    {"PROVISAOMESTERCOFERIAS", ColumnKind::Real},
    {"PROVISAOMESINSS", ColumnKind::Real},
    {"PROVISAOMESFGTS", ColumnKind::Real},
    {"PROVISAOMESPIS", ColumnKind::Real},
    {"DIFERENCAPAGAMENTOREMUNERACAO", ColumnKind::Real},
    {"DIFERENCAPAGAMENTOTERCOFERIAS", ColumnKind::Real},
    {"DIFERENCAPAGAMENTOINSS", ColumnKind::Real},
    {"DIFERENCAPAGAMENTOFGTS", ColumnKind::Real},
    {"DIFERENCAPAGAMENTOPIS", ColumnKind::Real},
    {"DATAINICIAL", ColumnKind::Date},
    {"VALORSAL", ColumnKind::Real},
    {"NOMEESTAB", ColumnKind::Text},
    {"DESCRORGAN", ColumnKind::Text},
    {"DESCRLOCALCTB", ColumnKind::Text},
    {"NOMEOUTEMP", ColumnKind::Text},
    {"DESCRCENTROCUSTO", ColumnKind::Text},
    {"SEQ", ColumnKind::Integer},
    {"NOMEEMPRESA", ColumnKind::Text},
}};

constexpr std::string_view ColumnName(InputColumn column) {
  return kInputColumns[static_cast<int>(column)].name;
}

// The fifteen amount columns stand together: the adjustments, the month's provisions and the payment
// differences, each group of five in the order remuneration, one-third bonus, INSS, FGTS, PIS.
inline constexpr int kGroupTotalCount = 3;
inline constexpr int kAmountsPerGroup = 5;
inline constexpr int kAmountParamCount = kGroupTotalCount * kAmountsPerGroup;
inline constexpr InputColumn kFirstAmountColumn = InputColumn::AjusteRemuneracao;

// The first column of an amount group (0: adjustments, 1: provisions, 2: differences).
constexpr InputColumn FirstColumnOfGroup(int group) {
  return static_cast<InputColumn>(static_cast<int>(kFirstAmountColumn) + group * kAmountsPerGroup);
}

// Every amount becomes text through zFormatStr with this format.
inline constexpr std::string_view kAmountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

// The amount parameters `C1` to `C15` and the group totals `T1` to `T3` (T1 = C1..C5, T2 = C6..C10,
// T3 = C11..C15), shared by the detail line and the footers.
inline constexpr std::array<std::string_view, kAmountParamCount> kAmountParamNames = {
    "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12", "C13", "C14", "C15",
};
inline constexpr std::array<std::string_view, kGroupTotalCount> kGroupTotalNames = {"T1", "T2", "T3"};

// The sums of a row or a level: the fifteen amounts in the order of C1 to C15, then VALORSAL (`_S1`).
inline constexpr int kSumCount = kAmountParamCount + 1;
inline constexpr int kSalarySum = kSumCount - 1;

// The column each sum adds up. The payment difference of the one-third bonus comes last (C15), after
// INSS, FGTS and PIS.
inline constexpr std::array<InputColumn, kSumCount> kSumColumns = {
    InputColumn::AjusteRemuneracao,
    InputColumn::AjusteTercoFerias,
    InputColumn::AjusteInss,
    InputColumn::AjusteFgts,
    InputColumn::AjustePis,
    InputColumn::ProvisaoMesRemuneracao,
    InputColumn::ProvisaoMesTercoFerias,
    InputColumn::ProvisaoMesInss,
    InputColumn::ProvisaoMesFgts,
    InputColumn::ProvisaoMesPis,
    InputColumn::DiferencaPagamentoRemuneracao,
    InputColumn::DiferencaPagamentoInss,
    InputColumn::DiferencaPagamentoFgts,
    InputColumn::DiferencaPagamentoPis,
    InputColumn::DiferencaPagamentoTercoFerias,
    InputColumn::ValorSal,
};

// An option the run reads once, at set-up, as a whole number; a text that is not one gives `fallback`,
// which is also the definition's default.
struct WholeNumberOption {
  std::string_view name;
  std::int32_t fallback;
};
inline constexpr WholeNumberOption kQuebraOption = {"pQuebra", 1};
inline constexpr WholeNumberOption kQuebraPaginaOption = {"pQuebraPagina", 1};
inline constexpr WholeNumberOption kStepFuncionarioOption = {"poStepFuncionario", 0};
inline constexpr std::array<WholeNumberOption, 3> kWholeNumberOptions = {kQuebraOption, kQuebraPaginaOption,
                                                                         kStepFuncionarioOption};

// The other parameters the run reads: the report's kind (detail lines under "1"), read at every row,
// and the competence month, read by each transfer notice.
inline constexpr std::string_view kTipoParam = "pTipo";
inline constexpr std::string_view kTipoWithDetailLines = "1";
inline constexpr std::string_view kCompetParam = "pCompet";

// The parameters the run publishes besides the amounts and the group totals.
namespace published {
// By the accumulation, for the row just processed: each group's code and description.
inline constexpr std::string_view kOrgUnit = "pOrganograma";
inline constexpr std::string_view kCostCentre = "pCentroCusto";
inline constexpr std::string_view kEstablishment = "pEstab";
inline constexpr std::string_view kOtherCompany = "pOutraEmpresa";
inline constexpr std::string_view kAccountingLocation = "pLocalCtb";
// By each footer: the salary sum, the number of employees and the closed group's codes.
inline constexpr std::string_view kSalarySum = "_S1";
inline constexpr std::string_view kEmployeeCount = "F1";
inline constexpr std::string_view kOrgUnitCode = "pOrg";
inline constexpr std::string_view kEstablishmentCode = "pEst";
inline constexpr std::string_view kAccountingLocationCode = "pCtb";
inline constexpr std::string_view kOtherCompanyCode = "pOutEmp";
inline constexpr std::string_view kCostCentreCode = "pCentCust";
// By the headers: a group header's line, and the company's name.
inline constexpr std::string_view kGroupHeader = "pCabecalho";
inline constexpr std::string_view kCompanyName = "pNomeEmpresa";
// By the transfer notice: each of its lines.
inline constexpr std::string_view kTransferLine = "pTransfFunc";
}  // namespace published

// Every parameter the run publishes: the amounts, the group totals, then the others.
inline constexpr auto kPublishedParams = [] {
  constexpr std::array<std::string_view, 15> kOthers = {
      published::kSalarySum,
      published::kEmployeeCount,
      published::kOrgUnitCode,
      published::kEstablishmentCode,
      published::kAccountingLocationCode,
      published::kOtherCompanyCode,
      published::kCostCentreCode,
      published::kOrgUnit,
      published::kCostCentre,
      published::kEstablishment,
      published::kOtherCompany,
      published::kAccountingLocation,
      published::kGroupHeader,
      published::kCompanyName,
      published::kTransferLine,
  };
  std::array<std::string_view, kAmountParamCount + kGroupTotalCount + kOthers.size()> all{};
  std::size_t next = 0;
  for (std::string_view name : kAmountParamNames) all[next++] = name;
  for (std::string_view name : kGroupTotalNames) all[next++] = name;
  for (std::string_view name : kOthers) all[next++] = name;
  return all;
}();

}  // namespace velmaro
