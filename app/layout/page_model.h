// The page model: the printed sections' lines collected into pages.
//
// A page holds its band's captured values and up to `bodyLines` body lines. A page ends when the report
// ends it (`EndPage`) or when its body is full. The lines of one section stay together on a page when
// they fit in one. Lines of the keep-with-next sections (the group header line) never stand last on a
// page: when a page ends after them, they move to the next page (unless they are all the page holds).
// A page that starts because the one before is full, inside a group, opens with the heading lines of
// the groups still open, marked as continued (but not the lines it carries over, which stand as they
// were printed). Each print of the continued section opens a group; each print of a closing section
// ends the innermost open one (groups nest no deeper than the most headings printed together, so a
// footer the host did not print leaves no stale heading); without closing sections, the continued
// section's lines printed last together are the open groups'. A page the report ends (`EndPage`) is
// not continued, and starts the groups afresh: the report prints their headings on it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/layout/page_band.h"

namespace zrw::app {

// The report's own bands stand in the body as sections of numbers no module prints.
inline constexpr int kReportHeaderSection = -1;
inline constexpr int kReportFooterSection = -2;

struct BodyLine {
  int section = 0;
  std::string text;
  friend bool operator==(const BodyLine&, const BodyLine&) = default;
};

struct Page {
  std::vector<std::string> bandValues;  // as captured when the page started
  std::vector<std::string> header;      // the band's lines, once the page count is known
  std::vector<BodyLine> body;
  std::vector<std::string> footer;      // the lines under the full body, once the page count is known
  std::size_t bodyLines = 0;            // the body's room, where the footer stands below
};

// The heading section repeated at the top of a page that continues a group, and the mark added to it.
struct Continuation {
  int section = 0;  // 0: none
  std::string mark;
  std::set<int> closedBy;  // the groups' footers
};

class PageModel {
 public:
  using BandCapture = std::function<std::vector<std::string>()>;

  // `captureBand` is called whenever a page starts; `bodyLines` is at least 1.
  PageModel(int bodyLines, std::set<int> keepWithNext, BandCapture captureBand, Continuation continuation = {});

  // Adds the lines of one printed section; answers the page (from 1) where its first line stands, 0
  // for no line.
  int AddSection(int section, std::vector<std::string> lines);
  // The page ends: the next line starts a new page. Ending a page that has no line yet does nothing.
  void EndPage() noexcept;

  // The pages collected, each with its band rendered by `band`. A report that printed nothing still
  // has one page, with its band.
  std::vector<Page> Finish(const PageBand& band);

 private:
  void StartPage(int nextSection);
  bool PageIsFull() const;
  void Remember(int section, std::vector<std::string> lines);
  std::vector<std::string> HeadingsToRepeat(const std::vector<BodyLine>& carried, int nextSection) const;

  std::size_t bodyLines_;
  std::set<int> keepWithNext_;
  BandCapture captureBand_;
  Continuation continuation_;
  std::vector<std::vector<std::string>> openHeadings_;  // each open group's heading lines, outermost first
  bool headingsClosed_ = false;                         // a line of another section came after them
  std::size_t headingBlock_ = 0;   // the continued section's prints since a line of another section
  std::size_t deepestBlock_ = 0;   // the most of them printed together so far
  std::vector<Page> pages_;
  bool pageEnded_ = true;
  bool reportEndedPage_ = true;  // the page ended by EndPage, or none started yet
};

}  // namespace zrw::app
