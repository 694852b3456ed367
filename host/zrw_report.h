// The host's report object, as a plug-in module sees it.
//
// A `TzrwReport` holds the report's queries (the first one's dataset holds the rows to print) and its
// named parameters, and prints numbered sections of the report layout through the host. Every report
// object, of this class or a derived one, is registered from construction to destruction, so that a raw
// address received from outside can be checked with `IsReportObject` before it is ever dereferenced.
#pragma once

#include "dataset.h"
#include "power_param.h"
#include "query.h"
#include "report_printer.h"
#include "zrw_api.h"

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
