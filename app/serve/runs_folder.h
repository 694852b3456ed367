// The folder of a server's runs' files, under the temporary folder, readable by the user alone.
//
// A server killed outright (SIGKILL, a power cut) cannot remove its folder, so each server holds a lock
// on a file in its own for as long as it lives, and the next one to start removes the folders of the
// user's whose lock nobody holds.
#pragma once

#include <filesystem>

namespace zrw::app {

class RunsFolder {
 public:
  // Removes the folders stopped servers left, then makes this server's; raises UsageError when it
  // cannot be made.
  RunsFolder();
  // Removes the folder and everything in it.
  ~RunsFolder();
  RunsFolder(const RunsFolder&) = delete;
  RunsFolder& operator=(const RunsFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
};

}  // namespace zrw::app
