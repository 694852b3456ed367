// A library's file read whole, so that its tables can be read without loading it (exported_names.cpp
// in posix/ and windows/). Every offset the file gives is checked against its bytes before use, so a
// hostile or truncated file ends in ExportsFailure, never in a read outside it.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/exported_names.h"

namespace zrw::port {

class LibraryBytes {
 public:
  // Raises ExportsFailure (TooLarge, CannotOpen) when the file cannot be read.
  explicit LibraryBytes(const std::filesystem::path& path);

  std::size_t Size() const noexcept { return bytes_.size(); }

  // A copy of the T at `offset`, as the file's offsets need not suit T's alignment; raises
  // ExportsFailure (Truncated) when it runs past the end.
  template <class T>
  T At(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) throw ExportsFailure(ExportsFailure::Kind::Truncated);
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // The text at `start` up to its terminating zero, `limit` or the end of the file, whichever comes
  // first; `start` is before both.
  std::string Text(std::size_t start, std::size_t limit) const;

 private:
  std::vector<char> bytes_;
};

}  // namespace zrw::port
