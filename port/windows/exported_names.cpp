// A DLL's exports on Windows, from the export table of its PE file, without loading it.
#include "port/exported_names.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "port/library_bytes.h"

namespace zrw::port {
namespace {

using Kind = ExportsFailure::Kind;

// Only a DLL of this build's word size is taken, as only such a DLL can be loaded.
class PeImage {
 public:
  explicit PeImage(const std::filesystem::path& path) : file_(path) {
    const auto dos = file_.At<IMAGE_DOS_HEADER>(0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw ExportsFailure(Kind::NotSharedLibrary);
    const std::size_t headers = static_cast<std::uint32_t>(dos.e_lfanew);
    headers_ = file_.At<IMAGE_NT_HEADERS>(headers);
    if (headers_.Signature != IMAGE_NT_SIGNATURE || headers_.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        (headers_.FileHeader.Characteristics & IMAGE_FILE_DLL) == 0) {
      throw ExportsFailure(Kind::NotSharedLibrary);
    }
    sections_ = headers + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + headers_.FileHeader.SizeOfOptionalHeader;
  }

  std::vector<std::string> Exports() const {
    const IMAGE_OPTIONAL_HEADER& optional = headers_.OptionalHeader;
    if (optional.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) return {};
    const IMAGE_DATA_DIRECTORY directory = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return {};
    const auto exports = file_.At<IMAGE_EXPORT_DIRECTORY>(Offset(directory.VirtualAddress));
    const std::size_t table = Offset(exports.AddressOfNames);
    if ((file_.Size() - table) / sizeof(DWORD) < exports.NumberOfNames) throw ExportsFailure(Kind::BrokenSymbolTable);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < exports.NumberOfNames; ++i) {
      names.push_back(file_.Text(Offset(file_.At<DWORD>(table + i * sizeof(DWORD))), file_.Size()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  // Where in the file the relative virtual address `address` is, through the section holding it.
  std::size_t Offset(DWORD address) const {
    for (std::size_t i = 0; i < headers_.FileHeader.NumberOfSections; ++i) {
      const auto section = file_.At<IMAGE_SECTION_HEADER>(sections_ + i * sizeof(IMAGE_SECTION_HEADER));
      if (address >= section.VirtualAddress && address - section.VirtualAddress < section.SizeOfRawData) {
        const std::size_t offset = std::size_t{section.PointerToRawData} + (address - section.VirtualAddress);
        if (offset >= file_.Size()) throw ExportsFailure(Kind::Truncated);
        return offset;
      }
    }
    throw ExportsFailure(Kind::BrokenSymbolTable);
  }

  LibraryBytes file_;
  IMAGE_NT_HEADERS headers_{};
  std::size_t sections_ = 0;
};

}  // namespace

std::vector<std::string> ExportedNames(const std::filesystem::path& path) { return PeImage(path).Exports(); }

}  // namespace zrw::port
