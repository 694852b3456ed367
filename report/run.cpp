// The run, in the order of the road a report takes: the registered class that starts it; the set-up
// (dataset, options, input columns, row order); the main loop with its progress calls; then, step by
// step, the detail line, the accumulation, the advance to the next row, the control breaks with the
// footers' totals and the transfer notice, the page header and the break headers, the page break; and
// the clean-up of what the notice opened.
#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <charconv>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "host/dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/format.h"
#include "host/payroll.h"
#include "report/contract.h"
#include "report/velmaro.h"
#include "report/velmaro_run.h"

namespace velmaro {

std::string TVelmaro::Versao() { return "[versao: 1.0.0.0]"; }

void TVelmaro::ImprimirInterno() {
  VelmaroRun run(*this);
  run.Execute();
}

void TVelmaro::DoParamChange(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TVelmaro::DoParamEnter(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TVelmaro::DoParamExit(TObject* /*sender*/, TzpqParamItem* /*param*/) {}

VelmaroRun::VelmaroRun(TzrwBaseDll& plugin)
    : plugin_(plugin), report_(plugin.Report()), params_(report_.GetParams()) {}

void VelmaroRun::Execute() {
  if (!SetUp()) return;
  PrintPageHeader();
  MainLoop();
  CleanUp();
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A decimal whole number with an optional sign, blanks around it ignored, that fits 32 bits; any other
// text, the empty text included, gives `fallback`.
std::int32_t WholeNumberOr(std::string_view text, std::int32_t fallback) {
  std::string_view digits = TrimBlanks(text);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return fallback;

  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return fallback;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadOption(TzpqPowerParam& params, const WholeNumberOption& option) {
  return WholeNumberOr(params.GetValues(option.name), option.fallback);
}

// Reads `pQuebra`, `pQuebraPagina` and `poStepFuncionario` in this order.
RunOptions ReadRunOptions(TzpqPowerParam& params) {
  RunOptions options;
  options.pQuebra = ReadOption(params, kQuebraOption);
  options.pQuebraPagina = ReadOption(params, kQuebraPaginaOption);
  options.poStepFuncionario = ReadOption(params, kStepFuncionarioOption);
  return options;
}

}  // namespace

// False when the dataset has no rows: the run ends without reading or printing anything. The record
// starts zeroed, so the counters, the employee of the count and the notice start empty.
bool VelmaroRun::SetUp() {
  run_.dataset = &report_.GetQueries(0).GetDataQuery();
  run_.dataset->First();
  run_.moreRows = !run_.dataset->Eof();
  if (!run_.moreRows) return false;

  run_.options = ReadRunOptions(params_);
  run_.hierarchy = ChooseHierarchy(run_.options);
  ResolveColumns();
  ChooseRowTotalArithmetic();
  PrepareRowOrder();
  return true;
}

void VelmaroRun::ResolveColumns() {
  for (int column = 0; column < kInputColumnCount; ++column) {
    const int position = run_.dataset->FieldByName(kInputColumns[column].name).Index();
    run_.columns.fields[column] = &run_.dataset->Fields(position);
  }
}

namespace {

std::string InCapitals(std::string_view name) {
  std::string capitals(name);
  std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::toupper(letter)); });
  return capitals;
}

// The hierarchy's group keys, then the employee (by code or by name) and last DATAINICIAL. The list
// spells the group keys and the employee's name in capitals, the contract code as the dataset does.
std::string SortFields(std::span<const InputColumn> groupKeys, std::int32_t poStepFuncionario) {
  std::string fields;
  for (InputColumn key : groupKeys) fields += InCapitals(ColumnName(key)) + ";";
  fields += poStepFuncionario == 0 ? std::string(ColumnName(InputColumn::CodigoFuncContr))
                                   : InCapitals(ColumnName(InputColumn::NomeFunc));
  fields += ";";
  fields += ColumnName(InputColumn::DataInicial);
  return fields;
}

}  // namespace

// The error for a pQuebra without a hierarchy comes once the rows are sorted, before anything is read.
void VelmaroRun::PrepareRowOrder() {
  run_.order.Sort(*run_.dataset, run_.columns,
                  SortFields(run_.hierarchy.sortKeys, run_.options.poStepFuncionario));
  if (!run_.hierarchy.stepping) {
    throw Exception("Valor de pQuebra inválido: " + std::to_string(run_.options.pQuebra) + ".");
  }
  run_.order.Start(*run_.hierarchy.stepping);
}

void VelmaroRun::MainLoop() {
  while (run_.moreRows) {
    PrintDetailLine();
    AccumulateRow();
    AdvanceRow();
    ++run_.rowsVisited;
    if (report_.CSLShowProgress(run_.rowsVisited, run_.order.RowCount())) return;
    HandleControlBreaks();
    HandlePageBreak();
  }
}

// The amount parameters of a row and, under pTipo "1", its detail section.
namespace {

constexpr std::string_view kZeroAmount = "0,00";

// An amount of a row total: its column and the level sum it feeds.
struct RowAmount {
  InputColumn column;
  int sum;
};
using RowTotal = std::array<RowAmount, kAmountsPerGroup>;

constexpr RowTotal RowTotalOf(std::array<int, kAmountsPerGroup> sums) {
  RowTotal total{};
  for (int i = 0; i < kAmountsPerGroup; ++i) total[i] = {kSumColumns[sums[i]], sums[i]};
  return total;
}

// The sums of each row total (C1 to C5, C6 to C10, C11 to C15) in their order of addition: T2 adds
// FGTS before INSS, T3 the one-third bonus second.
constexpr std::array<RowTotal, kGroupTotalCount> kRowTotals = {
    RowTotalOf({0, 1, 2, 3, 4}),
    RowTotalOf({5, 6, 8, 7, 9}),
    RowTotalOf({10, 14, 11, 12, 13}),
};

// An infinite or undefined amount can be neither summed nor printed; it is refused where its column is
// known, not at the format that would meet it in a sum.
void RefuseNonFinite(double value, const TField& field) {
  if (std::isfinite(value)) return;
  const char* const what = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
  throw Exception("O valor " + std::string(what) + " na coluna " + std::string(field.FieldName()) +
                  " não é um número finito.");
}

// The field's value in its own type; a null would turn the whole total null, so it is refused here,
// where the column is known.
Variant AmountValue(const TField& field) {
  Variant value = field.Value();
  if (value.IsNull()) throw Exception("Valor nulo na coluna " + std::string(field.FieldName()) + ".");
  if (value.Type() == VariantType::Double) RefuseNonFinite(value.AsDouble(), field);
  return value;
}

// The total of five amounts in their own types, each read and added in order with variant addition; only
// the total is converted. Each amount also goes into the row's sums as the double with which variant
// addition adds it to a level's double sum, converted once the addition has taken every amount.
double VariantTotal(const ColumnPositions& columns, const RowTotal& amounts, RowAmounts& row) {
  std::array<Variant, kAmountsPerGroup> values;
  Variant total;
  for (int i = 0; i < kAmountsPerGroup; ++i) {
    values[i] = AmountValue(columns.Field(amounts[i].column));
    total = i == 0 ? values[i] : total + values[i];
  }
  for (int i = 0; i < kAmountsPerGroup; ++i) row.sums[amounts[i].sum] = values[i].ToDouble();
  return total.ToDouble();
}

// The same when every column holds doubles; AsFloat refuses a null naming its column.
double DoubleTotal(const ColumnPositions& columns, const RowTotal& amounts, RowAmounts& row) {
  double total = 0;
  for (int i = 0; i < kAmountsPerGroup; ++i) {
    const double value = columns.Field(amounts[i].column).AsFloat();
    row.sums[amounts[i].sum] = value;
    total = i == 0 ? value : total + value;
  }
  return total;
}

}  // namespace

void VelmaroRun::ChooseRowTotalArithmetic() {
  for (int group = 0; group < kGroupTotalCount; ++group) {
    bool allDoubles = true;
    for (const RowAmount& amount : kRowTotals[group]) {
      allDoubles &= Field(amount.column).DataType() == TFieldType::ftFloat;
    }
    run_.amounts.totalInDoubles[group] = allDoubles;
  }
}

void VelmaroRun::PrintDetailLine() {
  for (std::string_view name : kAmountParamNames) params_.SetValues(name, kZeroAmount);
  for (std::string_view name : kGroupTotalNames) params_.SetValues(name, kZeroAmount);

  for (int group = 0; group < kGroupTotalCount; ++group) {
    const RowTotal& amounts = kRowTotals[group];
    const double total = run_.amounts.totalInDoubles[group]
                             ? DoubleTotal(run_.columns, amounts, run_.amounts)
                             : VariantTotal(run_.columns, amounts, run_.amounts);
    params_.SetValues(kGroupTotalNames[group], zFormatStr(kAmountFormat, total));
  }

  // The detail section is printed once or not at all: a refused detail line is not asked again.
  if (params_.GetValues(kTipoParam) == kTipoWithDetailLines) report_.RepPrintSection(kDetailSection);
}

void VelmaroRun::AccumulateRow() {
  // The detail line has read the fifteen amounts; AsFloat refuses a null salary naming its column, so
  // nothing is summed as if it were zero.
  run_.amounts.sums[kSalarySum] = Field(InputColumn::ValorSal).AsFloat();
  RefuseNonFinite(run_.amounts.sums[kSalarySum], Field(InputColumn::ValorSal));
  const std::int32_t company = run_.currentKeys.Read(run_.columns, kCompanyKey).company;
  run_.totals.Add(run_.amounts.sums, {company, Field(InputColumn::CodigoFuncContr).AsInteger()},
                  run_.rowsVisited + 1);

  run_.previousKeys = run_.currentKeys.Read(run_.columns, kEveryKey);

  const GroupKeys& keys = run_.previousKeys;
  GroupTexts& texts = groupTexts_;
  params_.SetValues(published::kOrgUnit, texts.orgUnit.Of(keys.orgUnit, Field(InputColumn::DescrOrgan)));
  params_.SetValues(published::kCostCentre,
                    texts.costCentre.Of(keys.costCentre, Field(InputColumn::DescrCentroCusto)));
  params_.SetValues(published::kEstablishment,
                    texts.establishment.Of(keys.establishment, Field(InputColumn::NomeEstab)));
  params_.SetValues(published::kOtherCompany,
                    texts.otherCompany.Of(keys.otherCompany, Field(InputColumn::NomeOutEmp)));
  params_.SetValues(published::kAccountingLocation,
                    texts.accountingLocation.Of(keys.accountingLocation, Field(InputColumn::DescrLocalCtb)));
}

void VelmaroRun::AdvanceRow() {
  run_.moreRows = run_.order.Advance();
  // The new row's keys are read by the steps after the progress call, as each needs them.
  run_.currentKeys.Forget();
}

// Those of `keys` in which the current row differs from the row processed last; none once no row
// follows, the run then standing on the row just processed.
KeyChanges VelmaroRun::ChangedKeys(KeyChanges keys) {
  if (!run_.moreRows) return 0;
  return run_.currentKeys.ChangedFrom(run_.previousKeys, run_.columns, keys);
}

bool VelmaroRun::PageEnds() { return ChangedKeys(run_.hierarchy.pageEndKeys) != 0; }

namespace {

constexpr int kMaxSectionCalls = 3;

}  // namespace

// Closes the groups that ended with the row just processed, innermost first, each with its published
// totals and footer section; the company footer is followed by the transfer notice.
void VelmaroRun::HandleControlBreaks() {
  const Hierarchy& hierarchy = run_.hierarchy;
  // Once no row follows every key closes, so that the last groups always close.
  const KeyChanges closing = run_.moreRows ? ChangedKeys(hierarchy.BreakKeys()) : kEveryKey;
  if ((closing & hierarchy.BreakKeys()) == 0) return;

  run_.closedLevels = LevelSet{};
  for (const Hierarchy::Footer& footer : hierarchy.footers) {
    if ((closing & footer.closingKeys) == 0) continue;
    PublishLevelTotals(footer.level);
    PrintSectionWithRetry(footer.section);
    run_.closedLevels.Add(footer.level);
    if (footer.level == kCompany) PrintTransferNotice();
  }
  PrintBreakHeaders();
}

// A level's sums, group totals, salary sum, employee count and the closed group's codes into the footer
// parameters; then the level starts again from zero.
void VelmaroRun::PublishLevelTotals(Level level) {
  const LevelTotals::Sums& totals = run_.totals.Of(level);
  const auto amountText = [](double value) { return zFormatStr(kAmountFormat, value); };

  // Group totals come from the unformatted sums, never from the rounded texts.
  for (int group = 0; group < kGroupTotalCount; ++group) {
    const int first = group * kAmountsPerGroup;
    double total = totals.sums[first];
    params_.SetValues(kAmountParamNames[first], amountText(totals.sums[first]));
    for (int sum = first + 1; sum < first + kAmountsPerGroup; ++sum) {
      params_.SetValues(kAmountParamNames[sum], amountText(totals.sums[sum]));
      total += totals.sums[sum];
    }
    params_.SetValues(kGroupTotalNames[group], amountText(total));
  }
  params_.SetValues(published::kSalarySum, amountText(totals.sums[kSalarySum]));
  params_.SetValues(published::kEmployeeCount, DecimalText(totals.employeeCount).View());

  const GroupKeys& keys = run_.previousKeys;
  params_.SetValues(published::kOrgUnitCode, keys.orgUnit);
  params_.SetValues(published::kEstablishmentCode, DecimalText(keys.establishment).View());
  params_.SetValues(published::kAccountingLocationCode, DecimalText(keys.accountingLocation).View());
  params_.SetValues(published::kOtherCompanyCode, DecimalText(keys.otherCompany).View());
  params_.SetValues(published::kCostCentreCode, DecimalText(keys.costCentre).View());

  // Cleared only once everything is written, so a failed publication leaves the level as it was.
  run_.totals.Restart(level, run_.rowsVisited + 1);
}

void VelmaroRun::PrintSectionWithRetry(int section) {
  for (int call = 1; call <= kMaxSectionCalls; ++call) {
    if (report_.RepPrintSection(section)) return;
  }
}

// The notice of the company that has just ended, not of the row now current.
void VelmaroRun::PrintTransferNotice() { run_.notice.Print(plugin_, params_, run_.previousKeys.company); }

// Group headers: one line each, printed by the page header for every level of the hierarchy and by the
// break headers for the groups a control break closed.
namespace {


std::string Text(TDataSet& dataset, InputColumn column) {
  return dataset.FieldByName(ColumnName(column)).AsString();
}

// The header line of a level, from the current row; the columns are read by name, headers being rare.
std::string GroupHeaderText(TDataSet& rows, Level level) {
  switch (level) {
    case kEstablishment:
      return "Filial: " + Text(rows, InputColumn::CodigoEstab) + " " + Text(rows, InputColumn::NomeEstab);
    case kOrgUnit:
      return "Organograma: " + Text(rows, InputColumn::ClassifOrgan) + " " +
             Text(rows, InputColumn::DescrOrgan);
    case kAccountingLocation:
      return "Local Contábil: " + Text(rows, InputColumn::CodigoLocalCtb) + " " +
             Text(rows, InputColumn::DescrLocalCtb);
    default:
      return "Outra Empresa: " + Text(rows, InputColumn::CodigoOutEmpEmp) + " " +
             Text(rows, InputColumn::NomeOutEmp) + " " +
             " / Centro de Custo: " + Text(rows, InputColumn::CodigoCentroCusto) + " " +
             Text(rows, InputColumn::DescrCentroCusto);
  }
}

}  // namespace

// The current row's company name; a null company, which would read as company 0, is refused here,
// where its row is known.
void VelmaroRun::PublishCompanyName() {
  if (Field(InputColumn::CodigoEmpresa).IsNull()) {
    throw Exception("A coluna " + std::string(ColumnName(InputColumn::CodigoEmpresa)) + " é nula na linha " +
                    std::to_string(run_.rowsVisited + 1) + ".");
  }
  params_.SetValues(published::kCompanyName, NomeEmpresa(run_.currentKeys.Read(run_.columns, kCompanyKey).company, false));
}

void VelmaroRun::PrintPageHeader() {
  PublishCompanyName();
  for (Level level : run_.hierarchy.headerLevels) PrintGroupHeader(level);
}

void VelmaroRun::PrintBreakHeaders() {
  if (!run_.moreRows) return;
  // The new page's header opens the groups, so none stands alone at the foot of the old page.
  if (PageEnds()) return;
  if (ChangedKeys(kCompanyKey) != 0) PublishCompanyName();
  for (Level level : run_.hierarchy.headerLevels) {
    if (run_.closedLevels.Contains(level)) PrintGroupHeader(level);
  }
}

void VelmaroRun::PrintGroupHeader(Level level) {
  if (!run_.moreRows) return;
  params_.SetValues(published::kGroupHeader, GroupHeaderText(*run_.dataset, level));
  PrintSectionWithRetry(kGroupHeaderSection);
}

// Ends the page when a key chosen by pQuebraPagina changed, and starts the new page with its header.
void VelmaroRun::HandlePageBreak() {
  if (!PageEnds()) return;
  report_.SetCSLIsPageEnd(true);
  PrintPageHeader();
}

void VelmaroRun::CleanUp() { run_.notice.Release(); }

}  // namespace velmaro
