// The module's run and the floor loop.
#include "bench/report_runs.h"

#include <string>
#include <utility>

#include "host/field.h"
#include "host/zrw_report.h"
#include "module/zrw_base_dll_reg.h"
#include "report/contract.h"

namespace zrw::bench {
namespace {

// The host's side with the output format "none": every section is printed, into nothing.
class DiscardingPrinter final : public ReportPrinter {
 public:
  bool PrintSection(int, SectionCaller) override { return true; }
  bool ShowProgress(int, int) override { return false; }
  void PageEnd() override {}
};

using velmaro::ColumnName;
using velmaro::InputColumn;

// The parameters the vacation provision report is printed with, but for the hierarchy.
constexpr std::pair<std::string_view, std::string_view> kReportParameters[] = {
    {velmaro::kQuebraPaginaOption.name, "1"},
    {velmaro::kStepFuncionarioOption.name, "0"},
    {velmaro::kTipoParam, velmaro::kTipoWithDetailLines},
    {velmaro::kCompetParam, "15/11/2026"},
};

// The group keys, outermost first, beside the summed columns (velmaro::kSumColumns).
constexpr InputColumn kWholeNumberKeys[5] = {InputColumn::CodigoEmpresa, InputColumn::CodigoEstab,
                                             InputColumn::CodigoLocalCtb, InputColumn::CodigoOutEmpEmp,
                                             InputColumn::CodigoCentroCusto};
// Kept apart from the other keys because it is read as text and counted by its length.
constexpr InputColumn kTextKey = InputColumn::ClassifOrgan;

}  // namespace

// Printer and report are new on each call, so no parameter carries over from an earlier run; all
// of them are set before Imprimir starts.
void RunReport(TDataSet& rows, std::string_view pQuebra) {
  DiscardingPrinter printer;
  TzrwReport report(rows, printer);
  for (const auto& [name, value] : kReportParameters) report.GetParams().SetValues(name, value);
  report.GetParams().SetValues(velmaro::kQuebraOption.name, pQuebra);
  Imprimir(&report);
}

// Looks up each field by name once, before the loop, so that the time per row holds only access by
// position.
FloorTotals ReadAndSumRows(TDataSet& rows) {
  std::array<int, velmaro::kSumCount> amounts{};
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    amounts[i] = rows.FieldByName(ColumnName(velmaro::kSumColumns[i])).Index();
  }
  std::array<int, 5> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i)
    keys[i] = rows.FieldByName(ColumnName(kWholeNumberKeys[i])).Index();
  const int textKey = rows.FieldByName(ColumnName(kTextKey)).Index();

  FloorTotals totals;
  // Starts from the first row wherever the last pass ended, and leaves the dataset at its end;
  // with no rows the totals stay zero.
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // Each amount is read once into this buffer and then added five times, so the levels cost
    // additions, not further field reads.
    std::array<double, velmaro::kSumCount> row{};
    for (std::size_t i = 0; i < amounts.size(); ++i) row[i] = rows.Fields(amounts[i]).AsFloat();
    for (auto& level : totals.levels) {
      // Every level receives every row, with no group breaks: an amount of 100 adds 100 to all
      // five.
      for (std::size_t i = 0; i < row.size(); ++i) level[i] += row[i];
    }
    for (const int key : keys) totals.keyChecksum += rows.Fields(key).AsInteger();
    // The length stands for the text: whole-number keys 1, 2, 0, 0 and 5 with the text "01.02" add
    // 8 + 5 = 13 to the checksum.
    totals.keyChecksum += static_cast<std::int64_t>(rows.Fields(textKey).AsString().size());
  }
  return totals;
}

}  // namespace zrw::bench
