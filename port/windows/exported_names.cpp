// A DLL's exports on Windows, from the export table of its PE file, without loading it.
#include "port/exported_names.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zrw::port {
namespace {

using Kind = ExportsFailure::Kind;

[[noreturn]] void Fail(Kind kind) { throw ExportsFailure(kind); }

// The file's bytes, read whole; every offset the file gives is checked against them before use. Only a
// DLL of this build's word size is taken, as only such a DLL can be loaded.
class PeImage {
 public:
  explicit PeImage(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxLibraryBytes) Fail(Kind::TooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(Kind::CannotOpen);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto dos = At<IMAGE_DOS_HEADER>(0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) Fail(Kind::NotSharedLibrary);
    const std::size_t headers = static_cast<std::uint32_t>(dos.e_lfanew);
    headers_ = At<IMAGE_NT_HEADERS>(headers);
    if (headers_.Signature != IMAGE_NT_SIGNATURE || headers_.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        (headers_.FileHeader.Characteristics & IMAGE_FILE_DLL) == 0) {
      Fail(Kind::NotSharedLibrary);
    }
    sections_ = headers + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + headers_.FileHeader.SizeOfOptionalHeader;
  }

  std::vector<std::string> Exports() const {
    const IMAGE_OPTIONAL_HEADER& optional = headers_.OptionalHeader;
    if (optional.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) return {};
    const IMAGE_DATA_DIRECTORY directory = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return {};
    const auto exports = At<IMAGE_EXPORT_DIRECTORY>(Offset(directory.VirtualAddress));
    const std::size_t table = Offset(exports.AddressOfNames);
    if ((bytes_.size() - table) / sizeof(DWORD) < exports.NumberOfNames) Fail(Kind::BrokenSymbolTable);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < exports.NumberOfNames; ++i) {
      names.push_back(Text(Offset(At<DWORD>(table + i * sizeof(DWORD)))));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  // Where in the file the relative virtual address `address` is, through the section holding it.
  std::size_t Offset(DWORD address) const {
    for (std::size_t i = 0; i < headers_.FileHeader.NumberOfSections; ++i) {
      const auto section = At<IMAGE_SECTION_HEADER>(sections_ + i * sizeof(IMAGE_SECTION_HEADER));
      if (address >= section.VirtualAddress && address - section.VirtualAddress < section.SizeOfRawData) {
        const std::size_t offset = std::size_t{section.PointerToRawData} + (address - section.VirtualAddress);
        if (offset >= bytes_.size()) Fail(Kind::Truncated);
        return offset;
      }
    }
    Fail(Kind::BrokenSymbolTable);
  }

  std::string Text(std::size_t offset) const {
    const auto start = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(start, bytes_.end(), '\0');
    if (end == bytes_.end()) Fail(Kind::Truncated);
    return std::string(start, end);
  }

  // A copy, as the file's offsets need not suit T's alignment.
  template <class T>
  T At(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) Fail(Kind::Truncated);
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  std::vector<char> bytes_;
  IMAGE_NT_HEADERS headers_{};
  std::size_t sections_ = 0;
};

}  // namespace

std::vector<std::string> ExportedNames(const std::filesystem::path& path) { return PeImage(path).Exports(); }

}  // namespace zrw::port
