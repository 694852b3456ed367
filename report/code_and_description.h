// The text of a group's code-and-description parameter: its code, one blank and the text of the
// group's description field, neither trimmed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/field.h"
#include "report/decimal_text.h"

namespace velmaro {

// Row after row of one group the code is the same: its part of the text is kept and only the
// description is read again, so a row neither writes nor copies the code anew.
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
