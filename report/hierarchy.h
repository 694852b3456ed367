// The hierarchy of groups that the options choose, once per run: the group keys of the sort, the
// stepping, the footers with the keys that close them, the levels with a header line and the keys
// whose change ends a page. Every step that depends on `pQuebra` or `pQuebraPagina` reads it here.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "report/key_changes.h"
#include "report/levels.h"
#include "report/run_options.h"

namespace velmaro {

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
  std::string_view sortFields;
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
