// Collecting lines into pages.
#include "app/layout/page_model.h"

#include <algorithm>
#include <iterator>

namespace zrw::app {

// Spreads the lines of printed sections over pages of at most `bodyLines_` body lines, and tracks
// the open groups so that a full page's successor can repeat their headings. AddSection decides
// where a page must start and lets StartPage open it before a line is placed; only afterwards does
// Remember record the section, so StartPage sees the groups as they stood before it. `pageEnded_`
// and `reportEndedPage_` both begin true, so the first line opens a page that continues nothing.
// Finish comes last: it renders the bands and moves the pages out.
PageModel::PageModel(int bodyLines, std::set<int> keepWithNext, BandCapture captureBand, Continuation continuation)
    : bodyLines_(static_cast<std::size_t>(bodyLines)),
      keepWithNext_(std::move(keepWithNext)),
      captureBand_(std::move(captureBand)),
      continuation_(std::move(continuation)) {}

bool PageModel::PageIsFull() const { return pages_.back().body.size() >= bodyLines_; }

void PageModel::Remember(int section, std::vector<std::string> lines) {
  if (continuation_.section == 0) return;
  if (section == continuation_.section) {
    if (headingsClosed_ && continuation_.closedBy.empty()) openHeadings_.clear();
    headingBlock_ = headingsClosed_ ? 1 : headingBlock_ + 1;
    headingsClosed_ = false;
    // With at most two headings ever printed together, H1 and H2 are open; a new H2' after a
    // detail line makes `headingBlock_` 1 and the list three long, so the erase below drops index
    // 3 - 1 - 1 = 1, the stale H2.
    deepestBlock_ = std::max(deepestBlock_, headingBlock_);
    openHeadings_.push_back(std::move(lines));
    // Groups nest no deeper than the deepest run of headings (a page's): deeper, a footer went
    // unprinted, and the group it would have closed is the one just outside the new headings.
    if (openHeadings_.size() > deepestBlock_)
      openHeadings_.erase(openHeadings_.end() - static_cast<std::ptrdiff_t>(headingBlock_) - 1);
    return;
  }
  headingsClosed_ = true;
  // One footer closes one group; the list may already be empty, as EndPage clears it.
  if (continuation_.closedBy.contains(section) && !openHeadings_.empty()) openHeadings_.pop_back();
}

std::vector<std::string> PageModel::HeadingsToRepeat(const std::vector<BodyLine>& carried, int nextSection) const {
  // Without closing sections, heading lines that follow other lines open new groups in place of the old.
  if (continuation_.closedBy.empty() && headingsClosed_ && nextSection == continuation_.section) return {};
  std::vector<std::string> lines;
  for (const std::vector<std::string>& heading : openHeadings_) lines.insert(lines.end(), heading.begin(), heading.end());
  // The heading lines carried over are the last ones printed: they stand on the new page already.
  const auto carriedHeadings = static_cast<std::size_t>(std::count_if(
      carried.begin(), carried.end(), [&](const BodyLine& line) { return line.section == continuation_.section; }));
  // Three open heading lines with one carried over leave two to repeat; `min` keeps the unsigned
  // subtraction from wrapping.
  lines.resize(lines.size() - std::min(carriedHeadings, lines.size()));
  return lines;
}

void PageModel::StartPage(int nextSection) {
  std::vector<BodyLine> carried;
  if (!pages_.empty()) {
    std::vector<BodyLine>& body = pages_.back().body;
    std::size_t keep = body.size();
    while (keep > 0 && keepWithNext_.contains(body[keep - 1].section)) --keep;
    // At least one line stays behind, so the carried lines number fewer than `bodyLines_` and the
    // new page has room for the line that caused it.
    if (keep > 0) {
      carried.assign(std::make_move_iterator(body.begin() + static_cast<std::ptrdiff_t>(keep)),
                     std::make_move_iterator(body.end()));
      body.resize(keep);
    }
  }
  // A page the host starts inside groups says which groups it continues.
  if (!reportEndedPage_) {
    std::vector<std::string> headings = HeadingsToRepeat(carried, nextSection);
    // Strictly less, to leave room for that line: of 10 body lines, 2 carried and 7 repeated fit,
    // but with 8 no heading is repeated at all.
    if (headings.size() + carried.size() < bodyLines_) {
      std::vector<BodyLine> continued;
      for (std::string& heading : headings)
        continued.push_back(BodyLine{continuation_.section, std::move(heading) + continuation_.mark});
      carried.insert(carried.begin(), std::make_move_iterator(continued.begin()),
                     std::make_move_iterator(continued.end()));
    }
  }
  pages_.push_back(Page{captureBand_(), {}, std::move(carried), {}, 0});
  pageEnded_ = false;
  reportEndedPage_ = false;
}

int PageModel::AddSection(int section, std::vector<std::string> lines) {
  if (lines.empty()) return 0;
  if (!pageEnded_) {
    const std::size_t used = pages_.back().body.size();
    const bool fitsOnAPage = lines.size() <= bodyLines_;
    // With room for 10 and 7 used, 4 lines move to a new page together; 12 lines could not fit on
    // one anyway, so they start here and split.
    if (used > 0 && fitsOnAPage && used + lines.size() > bodyLines_) pageEnded_ = true;
  }
  // Copied before the loop below moves the text out of `lines`.
  std::vector<std::string> headingLines = section == continuation_.section ? lines : std::vector<std::string>{};
  int firstPage = 0;
  for (std::string& line : lines) {
    if (pageEnded_ || PageIsFull()) StartPage(section);
    if (firstPage == 0) firstPage = static_cast<int>(pages_.size());
    pages_.back().body.push_back(BodyLine{section, std::move(line)});
  }
  Remember(section, std::move(headingLines));
  return firstPage;
}

void PageModel::EndPage() noexcept {
  if (!pages_.empty() && !pages_.back().body.empty()) {
    pageEnded_ = true;
    reportEndedPage_ = true;
  }
  openHeadings_.clear();
}

std::vector<Page> PageModel::Finish(const PageBand& band) {
  if (pages_.empty()) pages_.push_back(Page{captureBand_(), {}, {}, {}, 0});
  const int count = static_cast<int>(pages_.size());
  for (int number = 1; number <= count; ++number) {
    Page& page = pages_[number - 1];
    const bool headed = std::any_of(page.body.begin(), page.body.end(),
                                    [&](const BodyLine& line) { return band.Heads(line.section); });
    page.header = band.Render(page.bandValues, number, count, headed);
    page.footer = band.RenderFooter(page.bandValues, number, count);
    page.bodyLines = bodyLines_;
  }
  return std::move(pages_);
}

}  // namespace zrw::app
