#include "port/library_bytes.h"

#include <algorithm>
#include <fstream>

namespace zrw::port {

LibraryBytes::LibraryBytes(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxLibraryBytes) throw ExportsFailure(ExportsFailure::Kind::TooLarge);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ExportsFailure(ExportsFailure::Kind::CannotOpen);
  // Read by the stream, which turns a failing read (a file of /proc that no read may take) into its
  // state, where the buffer's iterator would raise the library's own error.
  std::vector<char> chunk(1 << 16);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    bytes_.insert(bytes_.end(), chunk.begin(), chunk.begin() + in.gcount());
    if (bytes_.size() > kMaxLibraryBytes) throw ExportsFailure(ExportsFailure::Kind::TooLarge);
  }
  if (in.bad()) throw ExportsFailure(ExportsFailure::Kind::CannotRead);
}

std::string LibraryBytes::Text(std::size_t start, std::size_t limit) const {
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes_.size()));
  return std::string(begin, std::find(begin, end, '\0'));
}

}  // namespace zrw::port
