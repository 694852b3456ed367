// New temporary files on Windows: a random name, created only if no file has it (CREATE_NEW).
#include "port/temporary_file.h"

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>

#include "port/failure.h"
#include "port/windows/last_error.h"

namespace zrw::port {

std::filesystem::path NewTemporaryFile(std::string_view stem, std::string_view extension) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Eight hex digits from each of two draws, zero-padded, and the terminating null: 17
    // characters.
    char unique[17];
    std::snprintf(unique, sizeof unique, "%08x%08x", random(), random());
    const std::filesystem::path path = folder / (std::string(stem) + unique + std::string(extension));
    // Checking for the name and creating the file are one step, so no other process can take the
    // name in between.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    // Only a taken name is worth another draw; other errors end the loop at once.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  throw Failure(LastErrorText());
}

}  // namespace zrw::port
