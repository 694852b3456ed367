// A shared object's exports on ELF systems, from its dynamic symbol table, without loading it.
#include "port/exported_names.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

#include "port/library_bytes.h"

namespace zrw::port {
namespace {

using Kind = ExportsFailure::Kind;

// Reads the file whole, accepts only a 64-bit ELF shared object, then walks the section headers to
// each dynamic symbol table and collects the names that pass the export filter. The string section
// linked from the table supplies the names. Structures are copied out through LibraryBytes, so one
// running past the end raises Truncated.
class ElfImage {
 public:
  explicit ElfImage(const std::filesystem::path& path) : file_(path) {
    // A file shorter than the header fails here as Truncated, before the magic is compared.
    const auto header = file_.At<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_type != ET_DYN) {
      throw ExportsFailure(Kind::NotSharedLibrary);
    }
  }

  std::vector<std::string> Exports() const {
    const auto header = file_.At<Elf64_Ehdr>(0);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
      const auto section = file_.At<Elf64_Shdr>(header.e_shoff + i * header.e_shentsize);
      if (section.sh_type != SHT_DYNSYM) continue;
      // This also rejects a zero entry size, with which the loop below would not advance.
      if (section.sh_entsize < sizeof(Elf64_Sym)) throw ExportsFailure(Kind::BrokenSymbolTable);
      const auto strings = file_.At<Elf64_Shdr>(header.e_shoff + section.sh_link * header.e_shentsize);
      // Entry 0 is ELF's reserved null symbol: with 24-byte entries and a 72-byte table, offsets
      // 24 and 48 are read.
      for (std::size_t offset = section.sh_entsize; offset < section.sh_size; offset += section.sh_entsize) {
        const auto symbol = file_.At<Elf64_Sym>(section.sh_offset + offset);
        if (IsExport(symbol)) names.push_back(Name(strings, symbol.st_name));
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static bool IsExport(const Elf64_Sym& symbol) {
    const int binding = ELF64_ST_BIND(symbol.st_info);
    const int type = ELF64_ST_TYPE(symbol.st_info);
    const int visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    // An undefined section index marks an import.
    return symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
           (type == STT_FUNC || type == STT_OBJECT) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
  }

  std::string Name(const Elf64_Shdr& strings, std::size_t offset) const {
    const std::size_t start = strings.sh_offset + offset;
    // The string table's header may claim bytes beyond the file, so its own size is not a
    // sufficient bound.
    if (offset >= strings.sh_size || start >= file_.Size()) throw ExportsFailure(Kind::BrokenSymbolTable);
    return file_.Text(start, strings.sh_offset + strings.sh_size);
  }

  LibraryBytes file_;
};

}  // namespace

std::vector<std::string> ExportedNames(const std::filesystem::path& path) { return ElfImage(path).Exports(); }

}  // namespace zrw::port
