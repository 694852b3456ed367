// Payroll functions of the host that read the report's database.
#include "host/payroll.h"

#include "host/client_dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/params.h"
#include "runtime/host_api/call_trace.h"
#include "runtime/sql/connection.h"
#include "runtime/text/messages.h"

using namespace zrw::runtime;

namespace {

std::string CompanyName(int code) {
  TParams params;
  // The name must match the placeholder in the query below, through which the code is bound rather
  // than written into the SQL.
  params.CreateParam(TFieldType::ftInteger, "CodigoEmpresa", TParamType::ptInput).SetAsInteger(code);
  TzClientDataSet company;
  LoadQuery(company,
            QuerySource{"SELECT NomeEmpresa FROM Empresa WHERE CodigoEmpresa = :CodigoEmpresa", nullptr},
            &params, UnboundPlaceholder::Raise);
  // Must come before the field is read, as without a row there is no name to return.
  if (company.RecordCount() == 0) throw Exception(Say("Company {0} is not registered.", {std::to_string(code)}));
  return company.Fields(0).AsString();
}

}  // namespace

std::string NomeEmpresa(int code, bool /*fullName*/) {
  // The whole lookup runs inside the reported call, so an observer also hears of a failed query or
  // an unregistered company.
  return ReportedCall([&] { return CompanyName(code); },
                      [&](HostCallObserver& observer, const std::string* name, const Exception* error) {
                        // The name is null after an error and is passed on as an empty view.
                        observer.NomeEmpresa(
                            code, name != nullptr ? std::string_view(*name) : std::string_view(), error);
                      });
}
