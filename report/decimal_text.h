// Whole numbers as the plain decimal text the report writes for codes and counts: a minus sign before a
// negative value, no leading zeros, no grouping; written into a buffer of its own, not a new string.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace velmaro {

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

}  // namespace velmaro
