// The printing side of a report object, which the host application (or a test) implements.
#pragma once

#include "zrw_api.h"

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
