// The transferred-employee notice: its query, re-run per company, and its lines.
#include "report/transfer_notice.h"

#include <string>
#include <string_view>

#include "host/dates.h"
#include "host/field.h"
#include "host/sql.h"
#include "report/contract.h"

namespace velmaro {

namespace {

// Every transfer dated in the month, at any time of day: the first day of the month inclusive, the
// first day of the next month exclusive.
constexpr std::string_view kNoticeQuery =
    "select t.CodigoFuncContr,f.NomeFunc from TransfFuncSaida t join Funcionario f on "
    "t.CodigoEmpresa=f.CodigoEmpresa and t.CodigoFuncContr=f.CodigoFuncContr where t.CodigoEmpresa = "
    ":pCodigoEmpresa  and t.DataTransf >= :pDataIni and t.DataTransf < :pDataFin order by 2";

constexpr std::string_view kNoticeText =
    "Funcionários transferidos de filial/empresa com Rateio Gerencial, deve-se transferir os valores das "
    "provisões entre filiais manualmente na Contabilidade";

TDateTime Competence(TzpqPowerParam& params) {
  return VarToDateTime(Variant(params.GetValues(kCompetParam)));
}

}  // namespace

TransferNotice::~TransferNotice() {
  if (query_) DestruirSQL(query_);
}

void TransferNotice::Print(TzrwBaseDll& plugin, TzpqPowerParam& params, std::int32_t company) {
  const TDateTime start = StartOfTheMonth(Competence(params));
  const TDateTime end = StartOfTheNextMonth(Competence(params));
  SetParams(company, start, end);
  RunQuery();

  TzClientDataSet& transfers = *query_;
  if (transfers.RecordCount() > 0) {
    params.SetValues(published::kTransferLine, "");
    plugin.RepPrintSection(kTransferNoticeSection);
    params.SetValues(published::kTransferLine, kNoticeText);
    plugin.RepPrintSection(kTransferNoticeSection);
  }
  // The loop starts where the query left its result: on its first row.
  for (; !transfers.Eof(); transfers.Next()) {
    params.SetValues(published::kTransferLine, "   " + transfers.FieldByName("CodigoFuncContr").AsString() +
                                                   " - " + transfers.FieldByName("NomeFunc").AsString());
    plugin.RepPrintSection(kTransferNoticeSection);
  }
}

void TransferNotice::Release() {
  DestruirSQL(query_);
  params_.reset();
}

// The first notice creates the list with dates; the later ones set the same entries by position.
void TransferNotice::SetParams(std::int32_t company, TDateTime start, TDateTime end) {
  if (!params_) {
    params_ = std::make_unique<TParams>();
    params_->CreateParam(TFieldType::ftInteger, "pCodigoEmpresa", TParamType::ptInput).SetAsInteger(company);
    params_->CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput).SetAsDate(start);
    params_->CreateParam(TFieldType::ftDate, "pDataFin", TParamType::ptInput).SetAsDate(end);
    return;
  }
  params_->Items(0).SetAsInteger(company);
  params_->Items(1).SetAsDateTime(start);
  params_->Items(2).SetAsDateTime(end);
}

void TransferNotice::RunQuery() {
  if (!query_) {
    query_ = CDS(ExecutarSQL(kNoticeQuery, params_.get(), true, true, -1, "", nullptr, true));
    return;
  }
  RefreshSQL(*query_, params_.get(), true);
}

}  // namespace velmaro
