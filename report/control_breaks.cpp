// HandleControlBreaks: closes the groups that ended with the row just processed, innermost first, each
// with its published totals and footer section; the company footer is followed by the transfer notice.
#include <array>
#include <span>

#include "report/key_changes.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kMaxSectionCalls = 3;

// A level of a hierarchy, with the keys whose change closes it. Groups nest: a level also closes when
// a key of a group outside it changes, so no group's sums run on into the next outer group.
struct FooterLevel {
  int level;
  int section;
  KeyChanges closingKeys;
};

// Innermost first, the order in which the footers print.
constexpr std::array<FooterLevel, 4> kOrgUnitHierarchy = {{
    {kOtherCompanyCostCentre, 9,
     kOtherCompanyKey | kCostCentreKey | kOrgUnitKey | kEstablishmentKey | kCompanyKey},
    {kOrgUnit, 10, kOrgUnitKey | kEstablishmentKey | kCompanyKey},
    {kEstablishment, 11, kEstablishmentKey | kCompanyKey},
    {kCompany, 13, kCompanyKey},
}};
// The establishment bounds the accounting locations (the rows are sorted by it first), though it has
// no footer of its own here.
constexpr std::array<FooterLevel, 3> kAccountingLocationHierarchy = {{
    {kOtherCompanyCostCentre, 9,
     kOtherCompanyKey | kCostCentreKey | kAccountingLocationKey | kEstablishmentKey | kCompanyKey},
    {kAccountingLocation, 12, kAccountingLocationKey | kEstablishmentKey | kCompanyKey},
    {kCompany, 13, kCompanyKey},
}};

std::span<const FooterLevel> FooterLevels(int pQuebra) {
  if (pQuebra == 2) return kAccountingLocationHierarchy;
  return kOrgUnitHierarchy;
}

}  // namespace

void VelmaroRun::HandleControlBreaks() {
  const std::span<const FooterLevel> levels = FooterLevels(run_.options.pQuebra);
  // Without a further row every group ends; otherwise the innermost level tells whether anything did.
  const KeyChanges changed = run_.order.moreRows ? ChangedKeysOfCurrentRow(run_) : ~KeyChanges{0};
  if ((changed & levels.front().closingKeys) == 0) return;

  run_.closedLevels = 0;
  for (const FooterLevel& footer : levels) {
    if ((changed & footer.closingKeys) == 0) continue;
    PublishLevelTotals(footer.level);
    PrintSectionWithRetry(footer.section);
    run_.closedLevels |= 1u << footer.level;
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
