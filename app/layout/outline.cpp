// Building the outline from the groups' closes.
#include "app/layout/outline.h"

#include <algorithm>
#include <iterator>

namespace zrw::app {

// The second member takes its size from the first, so their declaration order matters. A negative
// count gives no levels, and Close and Mark then ignore every call.
OutlineBuilder::OutlineBuilder(int levels)
    : start_(static_cast<std::size_t>(std::max(levels, 0)), 0), closed_(start_.size()) {}

void OutlineBuilder::Line(int page) {
  // Only levels still waiting for a first line take the page; groups already open keep theirs.
  for (int& start : start_) {
    if (start == 0) start = page;
  }
}

void OutlineBuilder::Close(int level, std::string title) {
  if (level < 1 || static_cast<std::size_t>(level) > start_.size()) return;
  const std::size_t index = static_cast<std::size_t>(level - 1);
  // A group that closes without any line opens page 1.
  OutlineEntry entry{std::move(title), std::max(start_[index], 1), {}};
  // The groups closed inside it, the nearest level first; a deeper one without a group between goes
  // straight under it.
  for (std::size_t inner = index + 1; inner < closed_.size(); ++inner) {
    std::move(closed_[inner].begin(), closed_[inner].end(), std::back_inserter(entry.children));
    closed_[inner].clear();
  }
  // Children were gathered level by level, so they are put back in page order; on the same page
  // the nearer level stays first.
  std::stable_sort(entry.children.begin(), entry.children.end(),
                   [](const OutlineEntry& a, const OutlineEntry& b) { return a.page < b.page; });
  closed_[index].push_back(std::move(entry));
  // Closing level 2 of 3 restarts levels 2 and 3, while level 1 keeps its first page.
  std::fill(start_.begin() + static_cast<std::ptrdiff_t>(index), start_.end(), 0);
}

void OutlineBuilder::Mark(int level, std::string title, int page, bool trailing) {
  if (level < 1 || static_cast<std::size_t>(level) > start_.size()) return;
  const std::size_t index = static_cast<std::size_t>(level - 1);
  OutlineEntry entry{std::move(title), std::max(page, 1), {}};
  // A trailing mark of level 2 goes under the level 1 group closed last; when none is waiting, it
  // waits like any other entry of its level.
  if (trailing && index > 0 && !closed_[index - 1].empty()) {
    closed_[index - 1].back().children.push_back(std::move(entry));
  } else {
    closed_[index].push_back(std::move(entry));
  }
}

std::vector<OutlineEntry> OutlineBuilder::Finish() {
  std::vector<OutlineEntry> roots;
  // Entries whose surrounding group never closed become roots themselves, so none is lost.
  for (std::vector<OutlineEntry>& level : closed_) std::move(level.begin(), level.end(), std::back_inserter(roots));
  for (std::vector<OutlineEntry>& level : closed_) level.clear();
  std::stable_sort(roots.begin(), roots.end(), [](const OutlineEntry& a, const OutlineEntry& b) { return a.page < b.page; });
  return roots;
}

}  // namespace zrw::app
