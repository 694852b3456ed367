// Reading a written workbook back before it is handed over. libxlsxwriter does not check its own
// writes: a full temporary folder or a file size limit cuts a sheet's part short, and the zip closes
// around the cut part without an error. So the archive is read whole: every part inflates to its
// checksum, every other XML part is well-formed, and each sheet ends as a sheet ends and holds the rows
// written into it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zrw::app {

struct WrittenSheet {
  std::string name;
  std::size_t rows = 0;  // rows with at least one cell
};

// Why the workbook archive behind `descriptor` (left open, its offset moved) is not the one written
// with `sheets` (in the order they were added), as a phrase ("the part '…' is not whole: …"); nothing
// when it is.
std::optional<std::string> WorkbookArchiveFault(int descriptor, const std::vector<WrittenSheet>& sheets);

}  // namespace zrw::app
