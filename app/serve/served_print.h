// A served run through the print pipeline of `zrw print`, as `--format pdf` with the workbook beside
// it, the reconciliation when the definition declares one, and the laid-out pages kept as page files:
// the one adapter between the server and a run.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/serve/page_files.h"
#include "app/serve/served_run.h"

namespace zrw::app {

// The files of a done run that may be downloaded, each as output.EXTENSION.
struct RunDownload {
  std::string_view extension;
  std::string_view file;  // in the run's folder
  std::string_view type;  // its Content-Type
};
inline constexpr std::array kRunDownloads{
    RunDownload{"pdf", "output.pdf", "application/pdf"},
    RunDownload{"xlsx", "output.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    RunDownload{"txt", kTextOutput, "text/plain; charset=utf-8"},
    RunDownload{"csv", "output.csv", "text/csv; charset=utf-8"},
};

// Runs `run` to its end (ServedRun::Finish or Fail), in its language, on `database` when given (else
// the definition's). A run that does not end done leaves no file.
void RunServedPrint(ServedRun& run, const std::optional<std::string>& database);

}  // namespace zrw::app
