// An output file that appears complete or not at all, the way careful tools write them.
//
// The content goes into an unnamed file (O_TMPFILE) in the destination's folder, which no way out of
// the process can leave behind, SIGKILL included; once complete it is linked under a short hidden name
// and renamed over the destination in one step. Where the file system has no unnamed files a short
// hidden temporary name (".zrw-XXXXXX", whatever the destination's length) is used, which the
// handlers of the interrupting signals remove. A destination that is a symbolic link is followed to
// the file it names; an existing destination keeps its mode and, where the user may set it, its owner;
// one the user may not write is refused. A destination that exists and is no regular file (/dev/null,
// a pipe, a terminal) is written directly: renaming over it would replace the device or pipe itself.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace zrw::app {

class OutputFile {
 public:
  enum class Naming {
    Unnamed,  // written through Stream() alone
    Hidden,   // a writer that opens files by name (SQLite) writes HiddenPath()
  };

  // Creates the file that will take the place of `destination`; raises Exception naming `destination`
  // as `role` ("output file", "trace file", translated) when it cannot be written there.
  explicit OutputFile(std::filesystem::path destination, Naming naming = Naming::Unnamed,
                      std::string role = OutputRole());
  // Drops the content unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write the content; a failed write is found by Commit.
  std::ostream& Stream() noexcept { return *stream_; }
  // The hidden temporary name (Naming::Hidden only), which a SIGKILL would leave behind.
  const std::filesystem::path& HiddenPath() const noexcept { return named_; }
  // Puts the complete content in place of the destination; raises Exception naming the destination
  // on failure (a write that failed, a full disk, a file size limit).
  void Commit();

 private:
  class Buffer;

  void OpenHidden(const std::filesystem::path& folder);

  static std::string OutputRole();

  std::filesystem::path destination_;  // as the user gave it
  std::string role_;
  std::filesystem::path target_;       // the file to replace, links followed
  int descriptor_ = -1;
  std::filesystem::path named_;  // the hidden temporary name, where the content has one
  int pendingSlot_ = -1;         // where the interruption handler finds the hidden name
  bool inPlace_ = false;         // the destination is no regular file and is written directly
  bool committed_ = false;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

// Sets how the process meets the signals that end it before its destructors run, once, early:
// SIGINT, SIGTERM and SIGHUP remove the hidden temporary files and end the process by the same signal;
// SIGXFSZ and SIGPIPE are ignored, so a write past the file size limit or into a closed pipe fails and
// is said as an error; SIGABRT and SIGTRAP (a library giving up, most often for want of memory) remove
// them and say so in a `zrw:` sentence. A signal the process was started with ignored (nohup) stays ignored.
void PrepareForAbnormalEnds();

}  // namespace zrw::app
