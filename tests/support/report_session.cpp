// The test report session: builds the host side around a dataset and runs TVelmaro on it.
#include "tests/support/report_session.h"

#include "host/exception.h"
#include "report/velmaro.h"

namespace velmaro::testing {

// Builds the dataset, wires the report to it and to the recording host, and runs TVelmaro under an
// observer. Parameters go straight to the report's set, outside any observation.
ReportSession::ReportSession(const Rows& rows) : ReportSession(rows.build()) {}

// The report takes both rows_ and host_, so the class must declare them before report_.
ReportSession::ReportSession(std::unique_ptr<TDataSet> rows)
    : rows_(std::move(rows)), report_(std::make_unique<TzrwReport>(*rows_, host_)) {
  host_.Watch(report_->GetParams());
  Param("pTipo", "1");
  Param("pCompet", "15/11/2026");
}

ReportSession& ReportSession::Param(std::string_view name, std::string_view value) {
  report_->GetParams().SetValues(name, value);
  return *this;
}

void ReportSession::Run() {
  Observe([this] {
    // Created inside the observed action, so calls made during its construction count too.
    TVelmaro report(*report_);
    report.ImprimirInterno();
  });
}

std::optional<std::string> ReportSession::Value(std::string_view name) const {
  const std::string* value = report_->GetParams().Peek(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::string ErrorOf(ReportSession& session) {
  try {
    // Only Exception becomes text; other exception types reach the test.
    session.Run();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "(no error)";
}

}  // namespace velmaro::testing
