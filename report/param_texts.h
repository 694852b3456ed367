// The texts the run writes into parameters row after row without allocating: whole numbers as plain
// decimal text, and a group's code-and-description.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/field.h"

namespace velmaro {

// Whole numbers as the plain decimal text the report writes for codes and counts: a minus sign before a
// negative value, no leading zeros, no grouping; written into a buffer of its own, not a new string.
class DecimalText {
 public:
  explicit DecimalText(std::int32_t value)
      : size_(static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr -
                                       digits_)) {}

  std::string_view View() const { return {digits_, size_}; }

 private:
  char digits_[12];  // "-2147483648" is the longest
  std::size_t size_;
};

// The text of a group's code-and-description parameter: its code, one blank and the text of the
// group's description field, neither trimmed. Row after row of one group the code is the same: its part of
// the text is kept and only the description is read again, so a row neither writes nor copies the code anew.
class CodeAndDescription {
 public:
  // The text for a code that is a whole number; valid until the next call.
  std::string_view Of(std::int32_t code, const TField& description) {
    if (!started_ || number_ != code) {
      number_ = code;
      StartWith(DecimalText(code).View());
    }
    return WithDescription(description);
  }

  // The text for a code that is a text; valid until the next call.
  std::string_view Of(std::string_view code, const TField& description) {
    if (!started_ || std::string_view(text_).substr(0, codeSize_) != code) StartWith(code);
    return WithDescription(description);
  }

 private:
  void StartWith(std::string_view code) {
    text_.assign(code);
    text_ += ' ';
    codeSize_ = code.size();
    started_ = true;
  }

  std::string_view WithDescription(const TField& description) {
    text_.resize(codeSize_ + 1);
    description.AppendString(text_);
    return text_;
  }

  std::string text_;  // the code, the blank, then the last row's description
  std::size_t codeSize_ = 0;
  std::int32_t number_ = 0;  // the code, when it is a whole number
  bool started_ = false;
};

}  // namespace velmaro
