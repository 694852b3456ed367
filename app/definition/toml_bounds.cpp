// A scan of TOML's lexical shape only: strings, comments, brackets, and the dots of keys.
#include "app/definition/toml_bounds.h"

#include <cctype>

#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// Run makes one pass by index without recursion, so deep nesting in the text cannot use up the
// stack here. The first fault ends the pass.
class BoundsScan {
 public:
  explicit BoundsScan(std::string_view text) : text_(text) {}

  std::optional<TomlBoundFault> Run() {
    while (at_ < text_.size() && !fault_) Step();
    return fault_;
  }

 private:
  void Step() {
    const char c = text_[at_];
    if (c == '"' || c == '\'') return SkipString(c);
    if (c == '#') return SkipComment();
    if (c == '\n') {
      ++line_;
      keyParts_ = 1;
    } else if (c == '[' || c == '{') {
      // "[[1]]" reaches depth 2 and comes back to 0; the 33rd bracket open at once is the fault.
      if (++depth_ > kMaxDefinitionNesting) {
        Fail(Say("arrays and tables are nested more than {} deep", kMaxDefinitionNesting));
      }
    } else if (c == ']' || c == '}') {
      // Never below 0: stray closing brackets would otherwise give later nesting extra room under
      // the limit.
      if (depth_ > 0) --depth_;
    } else if (c == ',' || c == '=') {
      keyParts_ = 1;
    } else if (c == '.' && !BetweenDigits()) {
      // The count starts at 1 because a key without a dot has one part: the 16th dot makes 17
      // parts and fails.
      if (++keyParts_ > kMaxDefinitionKeyParts) {
        Fail(Say("a key has more than {} dotted parts", kMaxDefinitionKeyParts));
      }
    }
    ++at_;
  }

  // A dot inside a number (1.5) is no key's.
  bool BetweenDigits() const {
    return at_ > 0 && at_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_ - 1])) &&
           std::isdigit(static_cast<unsigned char>(text_[at_ + 1]));
  }

  void SkipString(char quote) {
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    // Near the end of the text substr gives fewer than three characters, which compares unequal,
    // so the string counts as single-line.
    const bool multiLine = text_.substr(at_, 3) == triple;
    at_ += multiLine ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // Only double-quoted strings have escapes. Stepping over both characters keeps \" from
      // ending the string.
      if (c == '\\' && quote == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        ++line_;
        if (!multiLine) return;  // an unclosed string: the TOML reader says so
      }
      if (multiLine ? text_.substr(at_, 3) == triple : c == quote) {
        at_ += multiLine ? 3 : 1;
        return;
      }
      ++at_;
    }
  }

  void SkipComment() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
  }

  void Fail(std::string reason) { fault_ = TomlBoundFault{line_, std::move(reason)}; }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int depth_ = 0;
  int keyParts_ = 1;
  std::optional<TomlBoundFault> fault_;
};

}  // namespace

std::optional<TomlBoundFault> TomlBoundFaultOf(std::string_view text) {
  if (text.size() > kMaxDefinitionBytes) {
    return TomlBoundFault{0, Say("it is larger than {} bytes", kMaxDefinitionBytes)};
  }
  return BoundsScan(text).Run();
}

}  // namespace zrw::app
