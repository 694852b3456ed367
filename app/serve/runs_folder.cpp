/*
 * Makes one server's folder, marks it as in use and clears those left by dead servers. The
 * constructor sweeps the temporary folder first, then creates its own folder and locks a file in
 * it; the descriptor in lock_ carries that lock until the destructor closes it. A folder is swept
 * only when its name, its owner and a free lock all say so.
 */
#include "app/serve/runs_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <system_error>

#include "app/i18n/messages.h"
#include "app/print/print_options.h"

namespace zrw::app {
namespace {

constexpr std::string_view kPrefix = "zrw-serve-";
constexpr const char* kLockName = ".lock";

// Whether `folder` is one of this user's runs folders that no living server holds.
bool IsAbandoned(const std::filesystem::path& folder) {
  struct stat status {};
  // lstat does not follow a symbolic link, so a link with a fitting name is no directory here and
  // is left alone.
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) return false;
  const int lock = open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (lock < 0) return false;  // being made right now, or not a server's
  // LOCK_NB makes this fail at once while a server holds the lock, instead of waiting for that
  // server to end.
  const bool abandoned = flock(lock, LOCK_EX | LOCK_NB) == 0;
  close(lock);
  return abandoned;
}

void RemoveAbandoned(const std::filesystem::path& temporary) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(temporary, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // The prefix has 10 characters and mkdtemp fills in 6, so only names of 16 characters pass.
    if (name.size() != kPrefix.size() + 6 || !name.starts_with(kPrefix) || !IsAbandoned(entry->path())) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

// Locks a new file under the lock's name in one step, so no other server finds it unlocked.
int HoldLock(const std::filesystem::path& folder) {
  const std::filesystem::path fresh = folder / ".lock-new";
  const int lock = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (lock < 0) return -1;
  // The lock belongs to the open file, not to its name, so it survives the rename.
  if (flock(lock, LOCK_EX | LOCK_NB) != 0 || rename(fresh.c_str(), (folder / kLockName).c_str()) != 0) {
    close(lock);
    return -1;
  }
  return lock;
}

}  // namespace

RunsFolder::RunsFolder() {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  RemoveAbandoned(temporary);
  std::string pattern = (temporary / kPrefix).string() + "XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) {
    path_ = pattern;
    lock_ = HoldLock(path_);
  }
  if (lock_ < 0) {
    std::error_code ignored;
    // The destructor does not run when the constructor throws, so the folder is removed here.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    throw UsageError(Say("Cannot make a folder for the runs' files under '{}'.", temporary.string()));
  }
}

RunsFolder::~RunsFolder() {
  std::error_code ignored;
  // Removed while the lock is still held, so a server starting now does not take the folder for an
  // abandoned one.
  std::filesystem::remove_all(path_, ignored);
  close(lock_);
}

}  // namespace zrw::app
