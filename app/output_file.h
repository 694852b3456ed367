// An output file written under a temporary name beside its destination and renamed over it only once
// complete, so a failed or interrupted run never leaves a half-written report behind.
#pragma once

#include <filesystem>

namespace zrw::app {

class OutputFile {
 public:
  // Creates the temporary file beside `destination`; raises Exception when the folder is not writable.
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
};

}  // namespace zrw::app
