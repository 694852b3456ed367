// Drawing the progress bar.
#include "app/run/progress_bar.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "app/i18n/messages.h"
#include "app/layout/template.h"

namespace zrw::app {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kDefaultWidth = 80;
constexpr int kMinBarWidth = 10;
// The rate of the first rows says little of the rest (the query's first fetch, the first pages'
// set-up): the time left is estimated only after this long and this much of the work.
constexpr double kEstimateAfterSeconds = 1.0;
constexpr long long kEstimateAfterDone = 100;
constexpr long long kEstimateAfterShare = 100;  // one part in this of the total

bool EstimateIsSound(long long done, long long total, double seconds) {
  // All three conditions must hold. Of 1,000,000 rows, 10,000 must be done, since 10,000 * 100
  // reaches the total; of 5,000 rows the hundredth is only 50, so the floor of 100 decides.
  return seconds >= kEstimateAfterSeconds && done >= kEstimateAfterDone && done * kEstimateAfterShare >= total;
}

std::string Clock(double seconds) {
  // Rounded before it is split, so 59.6 seconds shows as "01:00" and not "00:60"; 3,725 seconds
  // shows as "1:02:05".
  const long long whole = std::llround(seconds);
  if (whole >= 3600) return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
  return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

int TerminalWidth(std::FILE* out) {
  winsize size{};
  // The call fails when `out` is not a terminal, and a terminal may report 0 columns; both get the
  // default width.
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

}  // namespace

std::string ProgressLine(std::string_view label, long long done, long long total,
                         std::chrono::duration<double> elapsed, int width, ProgressUnit unit) {
  // The clamp keeps `filled` between 0 and barWidth, which the string lengths below rely on. A
  // total of 0 counts as complete.
  const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
  const double seconds = elapsed.count();
  // With no time elapsed the rate stays 0, which also leaves out the rate and time texts and so
  // keeps the division by rate below from meeting a zero.
  const double rate = seconds > 0 ? done / seconds : 0.0;
  std::string tail =
      fmt::format(" {:3}% {}/{}", static_cast<int>(fraction * 100), GroupedNumber(done), GroupedNumber(total));
  const bool finished = done >= total;
  if (rate > 0 && (finished || EstimateIsSound(done, total, seconds))) {
    const std::string rateText = GroupedNumber(std::llround(rate));
    tail += "  " + (unit == ProgressUnit::Pages ? Say("{} pages/s", rateText) : Say("{} rows/s", rateText));
    tail += "  " + (!finished ? Say("{} left", Clock((total - done) / rate)) : Say("{} in all", Clock(seconds)));
  }
  // The 4 covers the space, the two brackets and one spare column. With width 79, a label of 8 and
  // a tail of 30, the bar gets 37 cells; at 45% that is 16 '#' and 21 '.'.
  const int barWidth = std::max(kMinBarWidth, width - static_cast<int>(DisplayWidth(label) + DisplayWidth(tail)) - 4);
  const int filled = static_cast<int>(fraction * barWidth);
  return fmt::format("{} [{}{}]{}", label, std::string(filled, '#'), std::string(barWidth - filled, '.'),
                     tail);
}

// The clock starts at construction, so the rate and the times include any wait before the first
// draw.
ProgressBar::ProgressBar(std::FILE* out, bool enabled, std::string label, ProgressUnit unit)
    : out_(out), enabled_(enabled), label_(std::move(label)), unit_(unit), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
  // Ends the line if Finish was not called. Finish clears enabled_, so the newline is not written
  // twice.
  if (enabled_ && drawn_) std::fputs("\n", out_);
}

bool ProgressBar::StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ProgressBar::Draw(long long done, long long total, bool force) {
  // Kept even when the redraw is skipped below, because Finish draws these last counts.
  done_ = done;
  total_ = total;
  const auto now = std::chrono::steady_clock::now();
  if (!Due(now, force)) return;
  const std::string line = ProgressLine(label_, done, total, now - start_, TerminalWidth(out_) - 1, unit_);
  // The carriage return goes back over the same line and the escape sequence clears what a longer
  // earlier text left at its end. Without a newline the text may wait in the buffer, hence the
  // flush.
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
}

void ProgressBar::DrawElapsed() {
  const auto now = std::chrono::steady_clock::now();
  if (!Due(now, false)) return;
  const std::string line = fmt::format("{} {}", label_, Clock(std::chrono::duration<double>(now - start_).count()));
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
}

bool ProgressBar::Due(std::chrono::steady_clock::time_point now, bool force) {
  // lastDraw_ means something only after a first draw, so drawn_ is tested before the interval.
  if (!force && drawn_ && now - lastDraw_ < kRedrawInterval) return false;
  lastDraw_ = now;
  drawn_ = true;
  return true;
}

void ProgressBar::Finish() {
  if (enabled_ && drawn_) {
    // Forced, since the last update may have fallen inside the redraw interval and not been shown.
    Draw(done_, total_, true);
    std::fputs("\n", out_);
  }
  enabled_ = false;
}

}  // namespace zrw::app
