// PrintTransferNotice: after a company's footer, the employees transferred out of that company in the
// competence month, under the notice that their provisions must be moved between branches by hand.
// The query and its parameter list are made by the first notice of a run and re-run by the later ones.
#include <string>
#include <string_view>

#include "host/dates.h"
#include "host/sql.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kNoticeSection = 15;

// Every transfer dated in the month, at any time of day: the first day of the month inclusive, the
// first day of the next month exclusive.
constexpr std::string_view kNoticeQuery =
    "select t.CodigoFuncContr,f.NomeFunc from TransfFuncSaida t join Funcionario f on "
    "t.CodigoEmpresa=f.CodigoEmpresa and t.CodigoFuncContr=f.CodigoFuncContr where t.CodigoEmpresa = "
    ":pCodigoEmpresa  and t.DataTransf >= :pDataIni and t.DataTransf < :pDataFin order by 2";

constexpr std::string_view kNoticeText =
    "Funcionários transferidos de filial/empresa com Rateio Gerencial, deve-se transferir os valores das "
    "provisões entre filiais manualmente na Contabilidade";

TDateTime Competence(TzpqPowerParam& params) { return VarToDateTime(Variant(params.GetValues("pCompet"))); }

// The first notice creates the list with dates; the later ones set the same entries by position.
void SetNoticeParams(TransferNotice& notice, std::int32_t company, TDateTime start, TDateTime end) {
  if (!notice.params) {
    notice.params = std::make_unique<TParams>();
    TParams& params = *notice.params;
    params.CreateParam(TFieldType::ftInteger, "pCodigoEmpresa", TParamType::ptInput).SetAsInteger(company);
    params.CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput).SetAsDate(start);
    params.CreateParam(TFieldType::ftDate, "pDataFin", TParamType::ptInput).SetAsDate(end);
    return;
  }
  TParams& params = *notice.params;
  params.Items(0).SetAsInteger(company);
  params.Items(1).SetAsDateTime(start);
  params.Items(2).SetAsDateTime(end);
}

void RunNoticeQuery(TransferNotice& notice) {
  if (!notice.query) {
    notice.query = CDS(ExecutarSQL(kNoticeQuery, notice.params.get(), true, true, -1, "", nullptr, true));
    return;
  }
  RefreshSQL(*notice.query, notice.params.get(), true);
}

}  // namespace

void VelmaroRun::PrintTransferNotice() {
  const TDateTime start = StartOfTheMonth(Competence(params_));
  const TDateTime end = StartOfTheNextMonth(Competence(params_));
  SetNoticeParams(run_.notice, run_.previousKeys.company, start, end);
  RunNoticeQuery(run_.notice);

  TzClientDataSet& transfers = *run_.notice.query;
  if (transfers.RecordCount() > 0) {
    params_.SetValues("pTransfFunc", "");
    plugin_.RepPrintSection(kNoticeSection);
    params_.SetValues("pTransfFunc", kNoticeText);
    plugin_.RepPrintSection(kNoticeSection);
  }
  // The loop starts where the query left its result: on its first row.
  for (; !transfers.Eof(); transfers.Next()) {
    params_.SetValues("pTransfFunc", "   " + transfers.FieldByName("CodigoFuncContr").AsString() + " - " +
                                         transfers.FieldByName("NomeFunc").AsString());
    plugin_.RepPrintSection(kNoticeSection);
  }
}

}  // namespace velmaro
