// The levels of the control-break hierarchy.
#pragma once

namespace velmaro {

// Outermost first, numbered as the report's design numbers them.
enum Level : int {
  kCompany = 1,
  kEstablishment = 2,
  kOrgUnit = 3,
  kAccountingLocation = 4,
  kOtherCompanyCostCentre = 5,
};
inline constexpr int kLevelCount = 5;

}  // namespace velmaro
