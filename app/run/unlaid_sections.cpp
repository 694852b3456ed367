// Telling the sections printed without a layout.
#include "app/run/unlaid_sections.h"

#include "app/i18n/messages.h"

namespace zrw::app {

void UnlaidSections::Print(int section) {
  // The set keeps a section once however often it is printed, and Tell then names the sections in
  // ascending order.
  if (!sections_.contains(section) && !leftOut_.contains(section)) printed_.insert(section);
}

void UnlaidSections::Tell(std::ostream& out) const {
  // Writes nothing when each printed section was laid out or left out.
  for (const int section : printed_) {
    out << Say("zrw: the module printed section {}, which the definition's [sections] does not lay out: "
               "nothing it printed there is in the report.",
               section)
        << '\n';
  }
}

}  // namespace zrw::app
