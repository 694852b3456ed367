// HandlePageBreak: ends the page when a key chosen by pQuebraPagina changed, and starts the new page
// with its header.
#include "report/velmaro_run.h"

namespace velmaro {

void VelmaroRun::HandlePageBreak() {
  if (!run_.change.pageEnds) return;
  report_.SetCSLIsPageEnd(true);
  PrintPageHeader();
}

}  // namespace velmaro
