// A case's text as the name of a parameterised test, which gtest allows letters, digits and underscores
// only: a leading sign is spelled ("+07" is Plus07, "-3" is Minus3), any other character but a letter
// or digit is an underscore ("15/03/2024" is 15_03_2024), and the empty text is Empty.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace zrw::tests {

inline std::string TextCaseName(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  if (text.front() == '+' || text.front() == '-') {
    name = text.front() == '+' ? "Plus" : "Minus";
    text.remove_prefix(1);
  }
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace zrw::tests
