// A library that is no report module and runs code as soon as it is loaded: it leaves a file in the
// working folder, so a test sees whether zrw loaded it.
#include <cstdio>

namespace {

[[gnu::constructor]] void LeaveAMark() {
  if (std::FILE* mark = std::fopen("the-constructor-ran", "w")) std::fclose(mark);
}

}  // namespace
