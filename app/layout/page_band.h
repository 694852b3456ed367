// The page band: the lines that open every page (title, company, competence, "Página X de Y",
// column headings), from the definition's `page.header` template.
//
// The band shows the parameters as they were when its page started, and the page count, which is known
// only once every page is collected: so a band is captured when its page starts and rendered at the end.
#pragma once

#include <string>
#include <vector>

#include "app/layout/template.h"

namespace zrw::app {

class PageBand {
 public:
  explicit PageBand(Template header) : header_(std::move(header)) {}

  // The values of the band's fields now, one per field in slot order (the page fields stay empty).
  std::vector<std::string> Capture(const FieldSource& source) const;
  // The band's lines for page `number` of `count`, with the values `captured` when it started.
  std::vector<std::string> Render(const std::vector<std::string>& captured, int number, int count) const;

 private:
  Template header_;
};

}  // namespace zrw::app
