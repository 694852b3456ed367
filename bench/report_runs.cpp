// The module's run and the floor loop.
#include "bench/report_runs.h"

#include <string>
#include <utility>

#include "host/field.h"
#include "host/zrw_report.h"
#include "module/zrw_base_dll_reg.h"

namespace zrw::bench {
namespace {

// The host's side with the output format "none": every section is printed, into nothing.
class DiscardingPrinter final : public ReportPrinter {
 public:
  bool PrintSection(int, SectionCaller) override { return true; }
  bool ShowProgress(int, int) override { return false; }
  void PageEnd() override {}
};

// The parameters the vacation provision report is printed with, but for the hierarchy.
constexpr std::pair<std::string_view, std::string_view> kReportParameters[] = {
    {"pQuebraPagina", "1"},
    {"poStepFuncionario", "0"},
    {"pTipo", "1"},
    {"pCompet", "15/11/2026"},
};

// The summed columns in the order of C1 to C15 and VALORSAL, and the group keys, outermost first.
constexpr std::string_view kAmountColumns[16] = {
    "AJUSTEREMUNERACAO",      "AJUSTETERCOFERIAS",      "AJUSTEINSS",
    "AJUSTEFGTS",             "AJUSTEPIS",              "PROVISAOMESREMUNERACAO",
    "PROVISAOMESTERCOFERIAS", "PROVISAOMESINSS",        "PROVISAOMESFGTS",
    "PROVISAOMESPIS",         "DIFERENCAPAGAMENTOREMUNERACAO", "DIFERENCAPAGAMENTOINSS",
    "DIFERENCAPAGAMENTOFGTS", "DIFERENCAPAGAMENTOPIS",  "DIFERENCAPAGAMENTOTERCOFERIAS",
    "VALORSAL",
};
constexpr std::string_view kWholeNumberKeys[5] = {"CodigoEmpresa", "CodigoEstab", "CodigoLocalCtb", "CodigoOutEmpEmp",
                                                  "CodigoCentroCusto"};
constexpr std::string_view kTextKey = "ClassifOrgan";

}  // namespace

void RunReport(TDataSet& rows, std::string_view pQuebra) {
  DiscardingPrinter printer;
  TzrwReport report(rows, printer);
  for (const auto& [name, value] : kReportParameters) report.GetParams().SetValues(name, value);
  report.GetParams().SetValues("pQuebra", pQuebra);
  Imprimir(&report);
}

FloorTotals ReadAndSumRows(TDataSet& rows) {
  std::array<int, 16> amounts{};
  for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i] = rows.FieldByName(kAmountColumns[i]).Index();
  std::array<int, 5> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = rows.FieldByName(kWholeNumberKeys[i]).Index();
  const int textKey = rows.FieldByName(kTextKey).Index();

  FloorTotals totals;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::array<double, 16> row{};
    for (std::size_t i = 0; i < amounts.size(); ++i) row[i] = rows.Fields(amounts[i]).AsFloat();
    for (auto& level : totals.levels) {
      for (std::size_t i = 0; i < row.size(); ++i) level[i] += row[i];
    }
    for (const int key : keys) totals.keyChecksum += rows.Fields(key).AsInteger();
    totals.keyChecksum += static_cast<std::int64_t>(rows.Fields(textKey).AsString().size());
  }
  return totals;
}

}  // namespace zrw::bench
