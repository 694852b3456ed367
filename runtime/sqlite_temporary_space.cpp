// The bounded file system of a connection: temporary files wrapped to count their bytes, every other
// file and call handed to SQLite's default file system unchanged.
#include "runtime/sqlite_temporary_space.h"

#include <cstdint>

#include "host/exception.h"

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

int Close(sqlite3_file* file) {
  BoundedFile& bounded = Bounded(file);
  bounded.space->Credit(bounded.size);
  bounded.size = 0;
  return bounded.Real()->pMethods->xClose(bounded.Real());
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  BoundedFile& bounded = Bounded(file);
  const sqlite3_int64 end = offset + amount;
  if (end > bounded.size) {
    if (!bounded.space->Charge(end - bounded.size)) return SQLITE_FULL;
    const int written = bounded.Real()->pMethods->xWrite(bounded.Real(), buffer, amount, offset);
    if (written != SQLITE_OK) {
      bounded.space->Credit(end - bounded.size);
      return written;
    }
    bounded.size = end;
    return SQLITE_OK;
  }
  return bounded.Real()->pMethods->xWrite(bounded.Real(), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  BoundedFile& bounded = Bounded(file);
  const int truncated = bounded.Real()->pMethods->xTruncate(bounded.Real(), size);
  if (truncated == SQLITE_OK && size < bounded.size) {
    bounded.space->Credit(bounded.size - size);
    bounded.size = size;
  }
  return truncated;
}

int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* reserved) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}
int FileControl(sqlite3_file* file, int operation, void* argument) {
  return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }

// Temporary files are never shared or mapped, so the first version of the methods is all they need.
constexpr sqlite3_io_methods kBoundedMethods = {
    1,    &Close,       &Read,       &Write, &Truncate, &Sync, &FileSize, &Lock, &Unlock, &CheckReservedLock,
    &FileControl, &SectorSize, &DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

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

int Delete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
  return Base(vfs)->xDelete(Base(vfs), name, syncDirectory);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  return Base(vfs)->xAccess(Base(vfs), name, flags, result);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Base(vfs)->xFullPathname(Base(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* message) { Base(vfs)->xDlError(Base(vfs), size, message); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return Base(vfs)->xDlSym(Base(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { Base(vfs)->xDlClose(Base(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return Base(vfs)->xCurrentTime(Base(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* message) {
  return Base(vfs)->xGetLastError(Base(vfs), size, message);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return Base(vfs)->xCurrentTimeInt64(Base(vfs), now);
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
  vfs_.xDelete = &Delete;
  vfs_.xAccess = &Access;
  vfs_.xFullPathname = &FullPathname;
  vfs_.xDlOpen = &DlOpen;
  vfs_.xDlError = &DlError;
  vfs_.xDlSym = &DlSym;
  vfs_.xDlClose = &DlClose;
  vfs_.xRandomness = &Randomness;
  vfs_.xSleep = &Sleep;
  vfs_.xCurrentTime = &CurrentTime;
  vfs_.xGetLastError = &GetLastError;
  vfs_.xCurrentTimeInt64 = &CurrentTimeInt64;
  if (const int registered = sqlite3_vfs_register(&vfs_, 0); registered != SQLITE_OK) {
    throw Exception(std::string("Não foi possível preparar o SQLite: ") + sqlite3_errstr(registered) + ".");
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
