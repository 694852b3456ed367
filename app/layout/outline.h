// The outline of a report (the PDF's bookmarks): its groups as a tree, each opening the page of its
// first line. A group is known by the section that closes it (its footer), which also names it; it
// starts with the first line after the close of a group at its level or above.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/layout/template.h"

namespace zrw::app {

// A level of the outline: the section that closes each of its groups, and the group's title; or, for
// a mark, the section whose prints (each run of them one entry) stand at that level, such as a notice
// or a grand total, which close no group.
struct OutlineLevel {
  int section = 0;
  int level = 1;  // 1: the outermost
  Template title;
  bool mark = false;
};

// The outline a definition declares: its levels, and the sections printed after a group's close that
// start no group.
struct OutlineDeclaration {
  std::vector<OutlineLevel> levels;
  std::set<int> trailing;
};

struct OutlineEntry {
  std::string title;
  int page = 0;  // from 1
  std::vector<OutlineEntry> children;
  friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};

class OutlineBuilder {
 public:
  // Groups nest `levels` deep (level 1 the outermost).
  explicit OutlineBuilder(int levels);

  // A line landed on `page` (lines that move with the next one do not count: they may yet move).
  void Line(int page);
  // The group of `level` (from 1) closes, named `title`.
  void Close(int level, std::string title);
  // An entry of `level` named `title` opens `page`; one that `trailing` (printed after a group's close,
  // belonging to it) stands under the group just closed around it.
  void Mark(int level, std::string title, int page, bool trailing);
  // The tree: the outermost groups in order, each with the groups closed within it.
  std::vector<OutlineEntry> Finish();

 private:
  std::vector<int> start_;                          // per level: the open group's first page, 0 before its first line
  std::vector<std::vector<OutlineEntry>> closed_;   // per level: groups waiting for the group around them
};

}  // namespace zrw::app
