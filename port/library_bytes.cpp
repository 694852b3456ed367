#include "port/library_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zrw::port {

LibraryBytes::LibraryBytes(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxLibraryBytes) throw ExportsFailure(ExportsFailure::Kind::TooLarge);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ExportsFailure(ExportsFailure::Kind::CannotOpen);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LibraryBytes::Text(std::size_t start, std::size_t limit) const {
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes_.size()));
  return std::string(begin, std::find(begin, end, '\0'));
}

}  // namespace zrw::port
