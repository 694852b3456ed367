// The hierarchy of groups: its five levels, the six keys that tell groups apart, and what the options
// choose once per run: the group keys of the sort, the stepping, the footers with the keys that close
// them, the levels with a header line and the keys whose change ends a page. Every step that depends
// on `pQuebra` or `pQuebraPagina` reads it here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "report/contract.h"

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

// The six group keys, one bit each; a `KeyChanges` value holds the bits of the keys that differ between
// two rows.
enum KeyBit : unsigned {
  kCompanyKey = 1u << 0,
  kEstablishmentKey = 1u << 1,
  kOrgUnitKey = 1u << 2,
  kAccountingLocationKey = 1u << 3,
  kOtherCompanyKey = 1u << 4,
  kCostCentreKey = 1u << 5,
};
using KeyChanges = unsigned;
inline constexpr KeyChanges kEveryKey = (1u << 6) - 1;

// The report options a run reads once, at set-up.
struct RunOptions {
  std::int32_t pQuebra = 0;
  std::int32_t pQuebraPagina = 0;
  std::int32_t poStepFuncionario = 0;
};

enum class Stepping { Sequential, Keyed };

struct Hierarchy {
  // A level with a footer: its section and the keys whose change closes it. Groups nest: a level also
  // closes when a key of a group outside it changes, so no group's sums run on into the next outer
  // group.
  struct Footer {
    Level level;
    int section;
    KeyChanges closingKeys;
  };

  // The group keys that lead the sort list, before the employee and DATAINICIAL.
  std::span<const InputColumn> sortKeys;
  // None for a `pQuebra` other than 1 and 2: the row order refuses it once the rows are sorted.
  std::optional<Stepping> stepping;
  // Innermost first, the order in which the footers print; the innermost closes at every break.
  std::span<const Footer> footers;
  // The levels below the company that carry a header line, outermost first.
  std::span<const Level> headerLevels;
  // From `pQuebraPagina`; none for a value that never ends a page.
  KeyChanges pageEndKeys = 0;

  // The keys of which any change is a control break.
  KeyChanges BreakKeys() const { return footers.front().closingKeys; }
};

// `pQuebra` 2: company, accounting location, other company and cost centre, visited by key; 1:
// company, establishment, organisational unit, other company and cost centre, visited in sequence;
// any other value sorts as 1 and has no stepping.
Hierarchy ChooseHierarchy(const RunOptions& options);

}  // namespace velmaro
