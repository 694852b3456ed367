// The page band: the lines that open every page (title, company, competence, "Página X de Y"), from
// the definition's `page.header` template, and after them the column headings (`page.headings`) on the
// pages that hold a line of a section they head (`page.headings_for`; every page when none is named).
//
// The band shows the parameters as they were when its page started, and the page count, which is known
// only once every page is collected: so a band is captured when its page starts and rendered at the end.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/layout/template.h"

namespace zrw::app {

class PageBand {
 public:
  explicit PageBand(Template header, std::optional<Template> headings = std::nullopt,
                    std::set<int> headingsFor = {}, std::optional<Template> footer = std::nullopt)
      : header_(std::move(header)),
        headings_(std::move(headings)),
        headingsFor_(std::move(headingsFor)),
        footer_(std::move(footer)) {}

  // The values of the band's fields now, the header's then the headings', each template's in slot
  // order (the page fields stay empty).
  std::vector<std::string> Capture(const FieldSource& source) const;
  // The band's lines for page `number` of `count`, with the values `captured` when it started; the
  // headings when `headed`.
  std::vector<std::string> Render(const std::vector<std::string>& captured, int number, int count,
                                  bool headed = true) const;
  // The page footer's lines for page `number` of `count` (none without a footer).
  std::vector<std::string> RenderFooter(const std::vector<std::string>& captured, int number, int count) const;
  // Whether a line of `section` brings the headings onto its page.
  bool Heads(int section) const { return headings_ && (headingsFor_.empty() || headingsFor_.contains(section)); }

 private:
  Template header_;
  std::optional<Template> headings_;
  std::set<int> headingsFor_;
  std::optional<Template> footer_;
};

}  // namespace zrw::app
