// An output file written under a temporary name beside its destination and renamed over it only once
// complete, so a failed or interrupted run never leaves a half-written report behind: an interrupting
// signal (SIGINT, SIGTERM, SIGHUP) removes the temporary file before the process ends. A destination
// that exists and is no regular file (/dev/null, a pipe, a terminal) is written directly: renaming
// over it would replace the device or pipe itself.
#pragma once

#include <filesystem>

namespace zrw::app {

class OutputFile {
 public:
  // Creates the temporary file beside `destination` (none for a destination that is no regular file);
  // raises Exception when the folder is not writable.
  explicit OutputFile(std::filesystem::path destination);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write the content.
  const std::filesystem::path& TemporaryPath() const noexcept { return temporary_; }
  // Puts the complete content in place of the destination; raises Exception on failure.
  void Commit();

 private:
  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  bool committed_ = false;
  bool inPlace_ = false;  // the destination is no regular file and is written directly
  int pendingSlot_ = -1;  // where the interruption handler finds the temporary file
};

}  // namespace zrw::app
