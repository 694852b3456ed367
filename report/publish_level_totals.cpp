// PublishLevelTotals: a level's sums, group totals, salary sum, employee count and the closed group's
// codes into the footer parameters; then the level starts again from zero.
#include "host/format.h"
#include "report/decimal_text.h"
#include "report/velmaro_run.h"

namespace velmaro {

void VelmaroRun::PublishLevelTotals(Level level) {
  const LevelTotals::Sums& totals = run_.totals.Of(level);
  const auto amountText = [](double value) { return zFormatStr(kAmountFormat, value); };

  // Group totals come from the unformatted sums, never from the rounded texts.
  for (int group = 0; group < kGroupTotalCount; ++group) {
    const int first = group * kAmountsPerGroup;
    double total = totals.sums[first];
    params_.SetValues(kAmountParamNames[first], amountText(totals.sums[first]));
    for (int sum = first + 1; sum < first + kAmountsPerGroup; ++sum) {
      params_.SetValues(kAmountParamNames[sum], amountText(totals.sums[sum]));
      total += totals.sums[sum];
    }
    params_.SetValues(kGroupTotalNames[group], amountText(total));
  }
  params_.SetValues("_S1", amountText(totals.sums[kSalarySum]));
  params_.SetValues("F1", DecimalText(totals.employeeCount).View());

  const GroupKeys& keys = run_.previousKeys;
  params_.SetValues("pOrg", keys.orgUnit);
  params_.SetValues("pEst", DecimalText(keys.establishment).View());
  params_.SetValues("pCtb", DecimalText(keys.accountingLocation).View());
  params_.SetValues("pOutEmp", DecimalText(keys.otherCompany).View());
  params_.SetValues("pCentCust", DecimalText(keys.costCentre).View());

  // Cleared only once everything is written, so a failed publication leaves the level as it was.
  run_.totals.Restart(level, run_.rowsVisited + 1);
}

}  // namespace velmaro
