// The names a shared library exports, read from its file without loading it (so none of its code
// runs): the dynamic symbol table of an ELF shared object (posix/), the export table of a PE DLL
// (windows/).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zrw::port {

// No library is this large; a larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{1} << 30;

// Why a file's exports could not be read.
class ExportsFailure {
 public:
  enum class Kind {
    TooLarge,           // over kMaxLibraryBytes
    CannotOpen,
    CannotRead,         // opened, but a read fails (/proc/self/mem)
    NotSharedLibrary,   // not a 64-bit ELF shared object / not a PE DLL of this build's kind
    BrokenSymbolTable,  // an offset or size of the table that leads nowhere
    Truncated,          // a structure that runs past the end of the file
  };

  explicit ExportsFailure(Kind kind) noexcept : kind_(kind) {}
  Kind What() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// The names of the functions and objects that the library at `path` exports (on ELF: defined, global
// or weak, default or protected visibility), sorted; raises ExportsFailure when they cannot be read.
// Every offset the file gives is checked before use, so a hostile or truncated file ends in the
// failure, never in a read outside it.
std::vector<std::string> ExportedNames(const std::filesystem::path& path);

}  // namespace zrw::port
