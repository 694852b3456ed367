// The levels of the control-break hierarchy.
#pragma once

namespace velmaro {

// Outermost first. The report's design numbers them 1 (company) to 5 (other company and cost centre);
// here they count from 0, so that a level indexes the arrays of per-level figures.
enum Level : int {
  kCompany,
  kEstablishment,
  kOrgUnit,
  kAccountingLocation,
  kOtherCompanyCostCentre,
};
inline constexpr int kLevelCount = 5;

// A set of levels: those a control break closed, for the break headers to open again.
class LevelSet {
 public:
  void Add(Level level) { bits_ |= 1u << level; }
  bool Contains(Level level) const { return (bits_ & (1u << level)) != 0; }

 private:
  unsigned bits_ = 0;
};

}  // namespace velmaro
