// Collecting lines into pages.
#include "app/layout/page_model.h"

#include <iterator>

namespace zrw::app {

PageModel::PageModel(int bodyLines, std::set<int> keepWithNext, BandCapture captureBand)
    : bodyLines_(static_cast<std::size_t>(bodyLines)),
      keepWithNext_(std::move(keepWithNext)),
      captureBand_(std::move(captureBand)) {}

bool PageModel::PageIsFull() const { return pages_.back().body.size() >= bodyLines_; }

void PageModel::StartPage() {
  std::vector<BodyLine> carried;
  if (!pages_.empty()) {
    std::vector<BodyLine>& body = pages_.back().body;
    std::size_t keep = body.size();
    while (keep > 0 && keepWithNext_.contains(body[keep - 1].section)) --keep;
    if (keep > 0) {
      carried.assign(std::make_move_iterator(body.begin() + static_cast<std::ptrdiff_t>(keep)),
                     std::make_move_iterator(body.end()));
      body.resize(keep);
    }
  }
  pages_.push_back(Page{captureBand_(), {}, std::move(carried)});
  pageEnded_ = false;
}

void PageModel::AddSection(int section, std::vector<std::string> lines) {
  if (lines.empty()) return;
  if (!pageEnded_) {
    const std::size_t used = pages_.back().body.size();
    const bool fitsOnAPage = lines.size() <= bodyLines_;
    if (used > 0 && fitsOnAPage && used + lines.size() > bodyLines_) pageEnded_ = true;
  }
  for (std::string& line : lines) {
    if (pageEnded_ || PageIsFull()) StartPage();
    pages_.back().body.push_back(BodyLine{section, std::move(line)});
  }
}

void PageModel::EndPage() noexcept {
  if (!pages_.empty() && !pages_.back().body.empty()) pageEnded_ = true;
}

std::vector<Page> PageModel::Finish(const PageBand& band) {
  if (pages_.empty()) pages_.push_back(Page{captureBand_(), {}, {}});
  const int count = static_cast<int>(pages_.size());
  for (int number = 1; number <= count; ++number) {
    Page& page = pages_[number - 1];
    page.header = band.Render(page.bandValues, number, count);
  }
  return std::move(pages_);
}

}  // namespace zrw::app
