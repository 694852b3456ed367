// A written PDF made to open with its outline shown: cairo writes no /PageMode in the document's
// catalog, so the document is read back with qpdf, which sets it and writes the document again.
#pragma once

#include <ostream>
#include <string_view>

namespace zrw::app {

// Writes the PDF document `pdf` to `out` with its catalog's /PageMode /UseOutlines; raises
// std::runtime_error (qpdf's own) when `pdf` cannot be read, and leaves a failed write to the stream's
// owner.
void WriteOpeningWithOutline(std::string_view pdf, std::ostream& out);

}  // namespace zrw::app
