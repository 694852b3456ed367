// What the host answers the module when a test says so: `--stop-at K` (CSLShowProgress answers True at
// position K) and `--section-false N=K` (RepPrintSection answers False to the first K calls for section
// N, or to every call with N=always), and a user's request to stop from another thread (zrw serve).
// Without them the host prints every section and never stops.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zrw::app {

struct SectionFalseRule {
  int section = 0;
  std::optional<int> calls;  // nullopt: every call

  // Parses "N=K" (both from 1) or "N=always"; raises std::invalid_argument with a sentence naming the
  // bad text.
  static SectionFalseRule Parse(std::string_view text);
};

class HostAnswers {
 public:
  HostAnswers() = default;
  // `stopRequest`, when given, must outlive the answers; once it holds true every progress call stops.
  HostAnswers(std::optional<int> stopAt, const std::vector<SectionFalseRule>& sectionFalse,
              const std::atomic<bool>* stopRequest = nullptr);

  // Whether a call for `section` is to be printed (each call counts against its section's rule).
  bool PrintSection(int section);
  // Whether the progress call for `position` asks the run to stop.
  bool StopAt(int position) const noexcept {
    return (stopAt_ && *stopAt_ == position) ||
           (stopRequest_ != nullptr && stopRequest_->load(std::memory_order_relaxed));
  }

 private:
  struct Refusals {
    bool always = false;
    int remaining = 0;
  };
  std::optional<int> stopAt_;
  const std::atomic<bool>* stopRequest_ = nullptr;
  std::unordered_map<int, Refusals> refusals_;
};

}  // namespace zrw::app
