// The system's random source (getrandom), which blocks only until the kernel's pool is first ready.
#include "app/serve/random_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

namespace zrw::app {

// Makes random texts and compares secrets; the two functions share no state. RandomToken turns 16
// random bytes into 32 hexadecimal digits, and SameSecret goes through texts of equal length to
// the last byte before it answers.
std::string RandomToken() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // One call may give fewer bytes than asked, so the next goes on after those already filled.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category(), "getrandom");
    filled += static_cast<std::size_t>(got);
  }
  std::string hex;
  for (const unsigned char byte : bytes) hex += fmt::format("{:02x}", byte);
  return hex;
}

bool SameSecret(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // OR keeps each differing bit, so later equal bytes cannot hide an earlier difference.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace zrw::app
