// The host's report object, as a plug-in module sees it.
//
// A `TzrwReport` holds the report's queries (the first one's dataset holds the rows to print) and its
// named parameters, and prints numbered sections of the report layout through the host. Every report
// object, of this class or a derived one, is registered from construction to destruction, so that a raw
// address received from outside can be checked with `IsReportObject` before it is ever dereferenced.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dataset.h"
#include "zrw_api.h"

// The report's named parameters: texts by name (names of at most 128 characters, matched exactly).
class ZRW_API TzpqPowerParam {
 public:
  TzpqPowerParam();
  ~TzpqPowerParam();
  TzpqPowerParam(const TzpqPowerParam&) = delete;
  TzpqPowerParam& operator=(const TzpqPowerParam&) = delete;

  // The parameter's text; a name the report does not define gives the empty text.
  std::string GetValues(std::string_view name);
  // Stores `value` under `name`, defining the name when it is new; every section printed afterwards
  // shows it until it is set again.
  void SetValues(std::string_view name, std::string_view value);
  // Both raise "Nome de parâmetro com mais de 128 caracteres: '<name>'." for a longer name.

  // Host side: reads a value without it counting as a call of the module (rendering, tests);
  // nullptr when the name was never set. Valid until the parameter is set again.
  const std::string* Peek(std::string_view name) const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// One query of the report.
class ZRW_API TzpqQuery {
 public:
  explicit TzpqQuery(TDataSet& dataset) : dataset_(&dataset) {}
  // The query's open dataset.
  TDataSet& GetDataQuery() const { return *dataset_; }

 private:
  TDataSet* dataset_;
};

// Who asked for a section: the report object itself or a plug-in through its base class.
enum class SectionCaller { Report, Plugin };

// What the host application does with the report's output; the runtime renders nothing itself.
class ZRW_API ReportPrinter {
 public:
  virtual ~ReportPrinter();
  // Prints `section` with the report's current parameters and dataset row; False when the host could
  // not print it at that moment (the section is then not printed and the caller may ask again).
  virtual bool PrintSection(int section, SectionCaller caller) = 0;
  // True when the user asked the run to stop.
  virtual bool ShowProgress(int position, int count) = 0;
  // The page ends: the next section printed starts a new page.
  virtual void PageEnd() = 0;
};

class ZRW_API TzrwReport {
 public:
  // A report over `rows` (the first query's dataset) printing through `printer`; both must outlive it.
  TzrwReport(TDataSet& rows, ReportPrinter& printer);
  virtual ~TzrwReport();
  TzrwReport(const TzrwReport&) = delete;
  TzrwReport& operator=(const TzrwReport&) = delete;

  // Query `index` of the report (0 is the first); another index raises an Exception.
  TzpqQuery& GetQueries(int index);
  TzpqPowerParam& GetParams();

  // Prints section `section`; see ReportPrinter::PrintSection.
  bool RepPrintSection(int section);
  // Reports `position` rows done of `count`; True when the run must stop.
  bool CSLShowProgress(int position, int count);
  // With True ends the page: the next section printed starts a new one.
  void SetCSLIsPageEnd(bool value);

  // Prints on behalf of `caller` (the plug-in base prints through this).
  bool PrintSectionFor(int section, SectionCaller caller);

 private:
  TzpqQuery query_;
  TzpqPowerParam params_;
  ReportPrinter* printer_;
};

// True when `address` is a live report object (of TzrwReport or a derived class). Never dereferences
// `address`; safe for null, stale and arbitrary values.
ZRW_API bool IsReportObject(const void* address) noexcept;
