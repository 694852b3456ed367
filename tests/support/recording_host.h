// A recording host for the module's tests: it prints nothing, answers the run's section and progress
// calls as a test asks, and keeps every call the module makes on the host, in the order made.
//
// `RecordingHost` is both the report's `ReportPrinter` and the runtime's `HostCallObserver` (install it
// with `ObserverScope`, or let `ReportSession` do it). Each call arrives as the line zrw's call trace
// writes for it and becomes a `HostCall`; a printed section also keeps the values its parameters had
// at that moment, read with `TzpqPowerParam::Peek` from the parameter set given to `Watch`.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/power_param.h"
#include "host/report_printer.h"
#include "runtime/host_call_observer.h"
#include "trace/host_call_lines.h"

namespace velmaro::testing {

// One call of the module on the host.
//
// `line` is the call's trace line; `Text()` gives a compact form of it that whole-sequence assertions
// compare:
//   GetValues(pQuebra)="1"          SetValues(C1,"0,00")          NomeEmpresa(1)="Empresa 1"
//   RepPrintSection(8,report)=true  RepPrintSection(15,plugin)=true
//   CSLShowProgress(1,3)=false      SetCSLIsPageEnd(true)         SetIndexFieldNames(COMPET;...)
//   Locate(CodigoEmpresa;...,[1,"01","2025-01-01 00:00:00"])=true
//   ExecutarSQL(pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,...)=<rows>
//   RefreshSQL(<same>)=<rows>       DestruirSQL(empty) or DestruirSQL(result)
// A call that raised ends in " !<message>" in place of "=<result>".
struct HostCall {
  // The call of a trace line.
  static HostCall FromLine(std::string_view line);

  std::string line;  // the call as the trace writes it
  std::string op;
  std::string args;
  std::string result;
  std::optional<std::string> error;
  std::string sql;  // ExecutarSQL: the query text
  // RepPrintSection: the watched parameters that had a value when the section was asked for.
  std::map<std::string, std::string, std::less<>> shown;

  std::string Text() const;
  // A watched parameter's value at this section; nullopt when it had none.
  std::optional<std::string> Shown(std::string_view name) const;
};

class RecordingHost : public ReportPrinter, public zrw::trace::HostCallLines {
 public:
  // The parameters every section records: everything the report writes.
  static const std::vector<std::string>& WatchedNames();

  // The parameter set whose values each section records; must outlive the recording.
  void Watch(const TzpqPowerParam& params) { params_ = &params; }

  // --- Switches ---
  // The first `times` calls for `section` (through the report or the plug-in) answer False.
  void AnswerFalse(int section, int times);
  // Every call for `section` answers False.
  void AnswerFalseAlways(int section);
  // CSLShowProgress answers True (stop) when its position is `position`.
  void StopAt(int position) { stopAt_ = position; }

  // --- What was recorded ---
  const std::vector<HostCall>& Calls() const { return calls_; }
  // The Text() of every call, Locate included.
  std::vector<std::string> Trace() const;
  // The Text() of the calls of the listed operations only.
  std::vector<std::string> Trace(std::initializer_list<std::string_view> ops) const;
  // The Text() of every call except those of the listed operations.
  std::vector<std::string> TraceWithout(std::initializer_list<std::string_view> ops) const;
  // The calls of one operation, in order.
  std::vector<HostCall> Of(std::string_view op) const;
  int Count(std::string_view op) const;
  // The section numbers of the RepPrintSection calls, in order.
  std::vector<int> Sections() const;
  // The watched parameter `name` at each print of `section` through the report, in order; "?" where it
  // had no value.
  std::vector<std::string> ShownAt(int section, std::string_view name) const;
  void Clear() { calls_.clear(); }

  // --- ReportPrinter ---
  bool PrintSection(int section, SectionCaller caller) override;
  bool ShowProgress(int position, int count) override;
  void PageEnd() override {}

 protected:
  void Line(std::string_view line) override;

 private:
  const TzpqPowerParam* params_ = nullptr;
  std::map<int, int> falseAnswersLeft_;  // section -> calls still to answer False; -1: always
  std::optional<int> stopAt_;
  std::vector<HostCall> calls_;
};

using ObserverScope = zrw::runtime::HostCallObserverScope;

}  // namespace velmaro::testing
