// How a page stands on its A4 sheet when it is drawn (PDF) or printed (HTML): the definition's
// page.orientation.
#pragma once

namespace zrw::app {

enum class PageOrientation { Landscape, Portrait };

}  // namespace zrw::app
