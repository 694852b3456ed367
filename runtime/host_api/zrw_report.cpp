// The host's report object and the registry of live report objects.
#include <mutex>
#include <unordered_set>

#include "host/zrw_report.h"
#include "runtime/host_api/call_trace.h"
#include "runtime/text/messages.h"

using namespace zrw::runtime;

namespace {

// Addresses of the report objects alive now. Only addresses are kept and compared, so asking about any
// address is safe.
class ReportRegistry {
 public:
  static ReportRegistry& Instance() {
    // Created on first use. A report with static lifetime registers during its own construction,
    // so the registry is complete before it and destroyed after it.
    static ReportRegistry registry;
    return registry;
  }
  void Add(const void* address) {
    const std::lock_guard lock(mutex_);
    live_.insert(address);
  }
  void Remove(const void* address) noexcept {
    const std::lock_guard lock(mutex_);
    live_.erase(address);
  }
  bool Contains(const void* address) const noexcept {
    const std::lock_guard lock(mutex_);
    return live_.contains(address);
  }

 private:
  // Mutable so that the const lookup can lock it too.
  mutable std::mutex mutex_;
  std::unordered_set<const void*> live_;
};

}  // namespace

// The address is added only after the members are built, so a constructor that throws leaves no
// entry behind. The printer is kept by pointer and must outlive the report.
TzrwReport::TzrwReport(TDataSet& rows, ReportPrinter& printer) : query_(rows), printer_(&printer) {
  ReportRegistry::Instance().Add(this);
}

// The address is removed before the members are destroyed, so a report being torn down no longer
// counts as live.
TzrwReport::~TzrwReport() { ReportRegistry::Instance().Remove(this); }

TzpqQuery& TzrwReport::GetQueries(int index) {
  // The report has a single query, so zero is the only valid index.
  if (index != 0) {
    throw Exception(Say("Query of index {0} does not exist: the report has 1 query.", {std::to_string(index)}));
  }
  return query_;
}

TzpqPowerParam& TzrwReport::GetParams() { return params_; }

bool TzrwReport::RepPrintSection(int section) { return PrintSectionFor(section, SectionCaller::Report); }

bool TzrwReport::PrintSectionFor(int section, SectionCaller caller) {
  return ReportedCall([&] { return printer_->PrintSection(section, caller); },
                      [&](HostCallObserver& observer, const bool* printed, const Exception* error) {
                        // After an error there is no result, and the observer receives false
                        // together with the error.
                        observer.RepPrintSection(section, caller, printed != nullptr && *printed, error);
                      });
}

bool TzrwReport::CSLShowProgress(int position, int count) {
  return ReportedCall([&] { return printer_->ShowProgress(position, count); },
                      [&](HostCallObserver& observer, const bool* stop, const Exception* error) {
                        observer.CSLShowProgress(position, count, stop != nullptr && *stop, error);
                      });
}

void TzrwReport::SetCSLIsPageEnd(bool value) {
  ReportedCall(
      [&] {
        // Only true reaches the printer. Setting false does nothing there, yet an observer is
        // still told of it.
        if (value) printer_->PageEnd();
      },
      [&](HostCallObserver& observer, const Exception* error) { observer.SetCSLIsPageEnd(value, error); });
}

// Never reads through the address, so null or a destroyed report may be asked about. An address
// taken over by a newer report counts as live again.
bool IsReportObject(const void* address) noexcept { return ReportRegistry::Instance().Contains(address); }
