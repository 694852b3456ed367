// The tests' operating-system seam on Windows.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "tests/support/platform.h"

namespace zrw::testing {
namespace {

// Implements the file and library services on the wide-character Windows API, with paths crossing
// the interface as UTF-8 in plain strings. A failed call ends in a std::runtime_error that carries
// the system's own message.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string LastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code without a system message still gives a reason, such as "error 1234".
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  // FormatMessageA allocated the buffer, so it is released here once copied; LocalFree accepts the
  // null left when formatting failed.
  LocalFree(text);
  // System messages end in a full stop and a line break; the callers add their own full stop.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

}  // namespace

std::string NewTemporaryFile(std::string_view stem, std::string_view extension) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Two 32-bit numbers as 8 hex digits each, plus the terminating zero: 17.
    char unique[17];
    std::snprintf(unique, sizeof unique, "%08x%08x", random(), random());
    const std::filesystem::path path = folder / (std::string(stem) + unique + std::string(extension));
    // CREATE_NEW fails on an existing file, so checking and creating are one step.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return Utf8(path);
    }
    // Only a name already taken is worth another draw; other errors would repeat.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  throw std::runtime_error("No temporary file could be created in '" + Utf8(folder) + "': " + LastErrorText() + ".");
}

LoadedLibrary::LoadedLibrary(const std::string& path)
    : handle_(LoadLibraryW(std::filesystem::path(reinterpret_cast<const char8_t*>(path.c_str())).c_str())) {
  if (handle_ == nullptr) throw std::runtime_error("Library '" + path + "' did not load: " + LastErrorText() + ".");
}

LoadedLibrary::~LoadedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* LoadedLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace zrw::testing
