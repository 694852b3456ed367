// The host's SQL utilities for modules: ExecutarSQL, RefreshSQL, DestruirSQL.
#include "host/sql.h"

#include "host/exception.h"
#include "runtime/host_api/call_trace.h"
#include "runtime/sql/connection.h"
#include "runtime/text/messages.h"

using namespace zrw::runtime;

// Runs a module's query into a new data set, reloads a data set from the source it carries, or
// destroys one, and reports the call to an observer. The first two hand ReportedCall the work and
// the report as separate functions, and both raise on a placeholder without a parameter.
std::unique_ptr<TDataSet> ExecutarSQL(std::string_view sql, const TParams* params, bool readOnly,
                                      bool /*unidirectional*/, int /*packetRecords*/,
                                      std::string_view /*providerName*/, TzSQLConnection* connection,
                                      bool /*openResult*/) {
  return ReportedCall(
      [&] {
        auto result = std::make_unique<TzClientDataSet>();
        LoadQuery(*result, QuerySource{std::string(sql), connection, readOnly}, params,
                  UnboundPlaceholder::Raise);
        // Converted to the base type, so that the report below receives the pointer type it
        // declares.
        return std::unique_ptr<TDataSet>(std::move(result));
      },
      [&](HostCallObserver& observer, const std::unique_ptr<TDataSet>* result, const Exception* error) {
        // `result` may be null, and the row count is then told as 0.
        observer.ExecutarSQL(sql, params, result != nullptr ? (*result)->RecordCount() : 0, error);
      });
}

void RefreshSQL(TzClientDataSet& result, const TParams* params, bool /*openResult*/) {
  ReportedCall(
      [&] {
        const auto& source = result.Internals().Source();
        if (!source) throw Exception(Tr("The dataset is not the result of a query."));
        LoadQuery(result, *source, params, UnboundPlaceholder::Raise);
      },
      [&](HostCallObserver& observer, const Exception* error) {
        // On an error the count is given as 0, whatever rows the data set still holds.
        observer.RefreshSQL(params, error == nullptr ? result.RecordCount() : 0, error);
      });
}

void DestruirSQL(std::unique_ptr<TzClientDataSet>& reference) {
  // Noted before the reset, after which the reference is null in either case.
  const bool empty = reference == nullptr;
  reference.reset();
  if (HostCallObserver* observer = CurrentHostCallObserver()) observer->DestruirSQL(empty);
}
