// The bounded file system of a connection: temporary files wrapped to count their bytes, every other
// file and call handed to SQLite's default file system unchanged.
#include "runtime/sql/sqlite/sqlite_temporary_space.h"

#include <algorithm>
#include <cstdint>

#include "host/exception.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {

namespace {

constexpr int kTemporaryFiles =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

// A temporary file: the default file system's file follows this header in the same allocation.
struct BoundedFile {
  sqlite3_file file;
  TemporarySpaceVfs* space;
  sqlite3_int64 size;  // the bytes charged for this file: its highest end written, less truncations

  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
// SQLite aligns a file's space to 8 bytes; the default system's file must keep that alignment.
static_assert(sizeof(BoundedFile) % 8 == 0);

BoundedFile& Bounded(sqlite3_file* file) { return *reinterpret_cast<BoundedFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Bounded(file).Real(); }

// One of the default file system's file methods, called on the file this one wraps.
template <auto kMethod, class... Arguments>
auto OnReal(sqlite3_file* file, Arguments... arguments) {
  sqlite3_file* real = Real(file);
  return (real->pMethods->*kMethod)(real, arguments...);
}

int Close(sqlite3_file* file) {
  BoundedFile& bounded = Bounded(file);
  bounded.space->Credit(bounded.size);
  bounded.size = 0;
  return OnReal<&sqlite3_io_methods::xClose>(file);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  BoundedFile& bounded = Bounded(file);
  const sqlite3_int64 growth = std::max<sqlite3_int64>(0, offset + amount - bounded.size);
  if (growth > 0 && !bounded.space->Charge(growth)) return SQLITE_FULL;
  const int written = OnReal<&sqlite3_io_methods::xWrite>(file, buffer, amount, offset);
  if (written != SQLITE_OK) {
    bounded.space->Credit(growth);
    return written;
  }
  bounded.size += growth;
  return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  BoundedFile& bounded = Bounded(file);
  const int truncated = OnReal<&sqlite3_io_methods::xTruncate>(file, size);
  if (truncated == SQLITE_OK && size < bounded.size) {
    bounded.space->Credit(bounded.size - size);
    bounded.size = size;
  }
  return truncated;
}

// Temporary files are never shared or mapped, so the first version of the methods is all they need.
constexpr sqlite3_io_methods kBoundedMethods = {1,
                                                &Close,
                                                &OnReal<&sqlite3_io_methods::xRead>,
                                                &Write,
                                                &Truncate,
                                                &OnReal<&sqlite3_io_methods::xSync>,
                                                &OnReal<&sqlite3_io_methods::xFileSize>,
                                                &OnReal<&sqlite3_io_methods::xLock>,
                                                &OnReal<&sqlite3_io_methods::xUnlock>,
                                                &OnReal<&sqlite3_io_methods::xCheckReservedLock>,
                                                &OnReal<&sqlite3_io_methods::xFileControl>,
                                                &OnReal<&sqlite3_io_methods::xSectorSize>,
                                                &OnReal<&sqlite3_io_methods::xDeviceCharacteristics>,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr};

TemporarySpaceVfs& Space(sqlite3_vfs* vfs) { return *static_cast<TemporarySpaceVfs*>(vfs->pAppData); }
sqlite3_vfs* Base(sqlite3_vfs* vfs) { return Space(vfs).Base(); }

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* base = Base(vfs);
  // Every other file is the default file system's own, in the space SQLite gave for this one.
  if ((flags & kTemporaryFiles) == 0) return base->xOpen(base, name, file, flags, outFlags);
  BoundedFile& bounded = Bounded(file);
  bounded.space = &Space(vfs);
  bounded.size = 0;
  const int opened = base->xOpen(base, name, bounded.Real(), flags, outFlags);
  // SQLite closes a file whose methods are set, even when opening it failed.
  bounded.file.pMethods = bounded.Real()->pMethods != nullptr ? &kBoundedMethods : nullptr;
  return opened;
}

// One of the default file system's methods, called on it.
template <auto kMethod, class... Arguments>
auto OnBase(sqlite3_vfs* vfs, Arguments... arguments) {
  sqlite3_vfs* base = Base(vfs);
  return (base->*kMethod)(base, arguments...);
}

}  // namespace

TemporarySpaceVfs::TemporarySpaceVfs(long long limitBytes)
    : base_(sqlite3_vfs_find(nullptr)),
      name_("zrw-temporary-space-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))),
      limit_(limitBytes) {
  vfs_.iVersion = 2;
  // Room for the larger of a temporary file with its header and any other file of the default system.
  vfs_.szOsFile = static_cast<int>(sizeof(BoundedFile)) + base_->szOsFile;
  vfs_.mxPathname = base_->mxPathname;
  vfs_.zName = name_.c_str();
  vfs_.pAppData = this;
  vfs_.xOpen = &Open;
  vfs_.xDelete = &OnBase<&sqlite3_vfs::xDelete>;
  vfs_.xAccess = &OnBase<&sqlite3_vfs::xAccess>;
  vfs_.xFullPathname = &OnBase<&sqlite3_vfs::xFullPathname>;
  vfs_.xDlOpen = &OnBase<&sqlite3_vfs::xDlOpen>;
  vfs_.xDlError = &OnBase<&sqlite3_vfs::xDlError>;
  vfs_.xDlSym = &OnBase<&sqlite3_vfs::xDlSym>;
  vfs_.xDlClose = &OnBase<&sqlite3_vfs::xDlClose>;
  vfs_.xRandomness = &OnBase<&sqlite3_vfs::xRandomness>;
  vfs_.xSleep = &OnBase<&sqlite3_vfs::xSleep>;
  vfs_.xCurrentTime = &OnBase<&sqlite3_vfs::xCurrentTime>;
  vfs_.xGetLastError = &OnBase<&sqlite3_vfs::xGetLastError>;
  vfs_.xCurrentTimeInt64 = &OnBase<&sqlite3_vfs::xCurrentTimeInt64>;
  if (const int registered = sqlite3_vfs_register(&vfs_, 0); registered != SQLITE_OK) {
    throw Exception(Say("Cannot prepare SQLite: {0}.", {sqlite3_errstr(registered)}));
  }
}

TemporarySpaceVfs::~TemporarySpaceVfs() { sqlite3_vfs_unregister(&vfs_); }

bool TemporarySpaceVfs::Charge(long long bytes) {
  if (used_.fetch_add(bytes, std::memory_order_relaxed) + bytes <= limit_) return true;
  used_.fetch_sub(bytes, std::memory_order_relaxed);
  exhausted_.store(true, std::memory_order_relaxed);
  return false;
}

void TemporarySpaceVfs::Credit(long long bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

}  // namespace zrw::runtime
