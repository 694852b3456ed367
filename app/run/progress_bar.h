// A progress bar on a terminal: rows done of the total, the rate and the time left, redrawn at most a
// few times a second on one line. A bar that is not enabled draws nothing and costs one test per call.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace zrw::app {

// What the bar counts, as its rate says ("rows/s", "pages/s").
enum class ProgressUnit { Rows, Pages };

// The bar's text for `done` of `total` after `elapsed`, fitting in `width` characters, e.g.
//   "Printing [#########...........]  45% 450,000/1,000,000  312,000 rows/s  00:01 left"
// The rate and the time left only once they can be sound (a second, and a hundred of the units and a
// hundredth of the total done), and at the end the rate and the whole time.
std::string ProgressLine(std::string_view label, long long done, long long total,
                         std::chrono::duration<double> elapsed, int width, ProgressUnit unit = ProgressUnit::Rows);

class ProgressBar {
 public:
  // Draws on `out` only when `enabled` (the caller decides: a terminal, and not --quiet).
  ProgressBar(std::FILE* out, bool enabled, std::string label, ProgressUnit unit = ProgressUnit::Rows);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(long long done, long long total) {
    if (enabled_) Draw(done, total, false);
  }
  // For work of no known size (a query running): draws the label and the time since the bar began.
  void Tick() {
    if (enabled_) DrawElapsed();
  }
  // Draws the last state and ends the line; later updates draw nothing.
  void Finish();

  // Whether standard error is a terminal (where a bar makes sense).
  static bool StandardErrorIsTerminal();

 private:
  void Draw(long long done, long long total, bool force);
  void DrawElapsed();
  // Whether to draw now: the first time, and then at most every redraw interval.
  bool Due(std::chrono::steady_clock::time_point now, bool force);

  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  std::string label_;
  ProgressUnit unit_;
  long long done_ = 0;
  long long total_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace zrw::app
