// HandleControlBreaks: closes the groups that ended with the row just processed, innermost first, each
// with its published totals and footer section; the company footer is followed by the transfer notice.
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kMaxSectionCalls = 3;

}  // namespace

void VelmaroRun::HandleControlBreaks() {
  const Hierarchy& hierarchy = run_.hierarchy;
  const KeyChanges closing = run_.change.closing;
  if ((closing & hierarchy.BreakKeys()) == 0) return;

  run_.closedLevels = LevelSet{};
  for (const Hierarchy::Footer& footer : hierarchy.footers) {
    if ((closing & footer.closingKeys) == 0) continue;
    PublishLevelTotals(footer.level);
    PrintSectionWithRetry(footer.section);
    run_.closedLevels.Add(footer.level);
    if (footer.level == kCompany) PrintTransferNotice();
  }
  PrintBreakHeaders();
}

void VelmaroRun::PrintSectionWithRetry(int section) {
  for (int call = 1; call <= kMaxSectionCalls; ++call) {
    if (report_.RepPrintSection(section)) return;
  }
}

}  // namespace velmaro
