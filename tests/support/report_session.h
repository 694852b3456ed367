// One report run for a test: the dataset, the host report object, the recording host and the database.
//
//   ReportSession session(Rows().company(1).next().company(2));
//   session.Param("pQuebra", "2");
//   session.Run();                                   // TVelmaro::ImprimirInterno, recorded
//   EXPECT_THAT(session.Host().Trace({"RepPrintSection"}), ElementsAre(...));
//
// The session owns a `TestDatabase` (the default connection) and sets the parameters pTipo "1" and
// pCompet "15/11/2026" before anything else; `Param` overrides them or sets others, as the host would
// before the run, unrecorded. `Run` and `Observe` record the module's host calls while they last;
// an error of the run propagates to the test; `ErrorOf` runs a session and returns its message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/dataset.h"
#include "host/zrw_report.h"
#include "tests/support/recording_host.h"
#include "tests/support/rows.h"
#include "tests/support/test_database.h"

namespace velmaro::testing {

class ReportSession {
 public:
  explicit ReportSession(const Rows& rows);
  explicit ReportSession(std::unique_ptr<TDataSet> rows);
  ReportSession(const ReportSession&) = delete;
  ReportSession& operator=(const ReportSession&) = delete;

  // Sets a report parameter as the host does before the run (not recorded).
  ReportSession& Param(std::string_view name, std::string_view value);

  // Creates a TVelmaro around the report and calls ImprimirInterno, recording the host calls.
  void Run();
  // Calls `action` with the host calls recorded (Imprimir through the module, for instance).
  template <class Action>
  void Observe(Action&& action) {
    ObserverScope scope(&host_);
    std::forward<Action>(action)();
  }

  RecordingHost& Host() { return host_; }
  TestDatabase& Db() { return database_; }
  TzrwReport& Report() { return *report_; }
  TDataSet& Dataset() { return *rows_; }
  // A parameter's value as the host sees it now; nullopt when never set.
  std::optional<std::string> Value(std::string_view name) const;

 private:
  TestDatabase database_;
  RecordingHost host_;
  std::unique_ptr<TDataSet> rows_;
  std::unique_ptr<TzrwReport> report_;
};

// Runs `session` and returns the message of the error it raised; "(no error)" when it raised none.
std::string ErrorOf(ReportSession& session);

}  // namespace velmaro::testing
