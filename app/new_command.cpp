// Writing a new report's folder: its files in a hidden folder beside the new one, then put in place in
// one step, never over anything that is there.
#include "app/new_command.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/i18n/messages.h"
#include "app/print/print_options.h"
#include "app/report_skeleton.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

// `path` as a shell takes it: quoted when it holds anything but letters, digits and "_./-".
std::string ShellWord(const std::string& path) {
  // An empty path is not plain either: unquoted it would vanish from the command, so it becomes
  // ''.
  const bool plain = !path.empty() && path.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // one and opens it again: it's becomes 'it'\''s'.
  for (const char character : path)
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return quoted + "'";
}

// A new folder in `parent` that only this run knows of, removed with what it holds unless Keep is called.
class HiddenFolder {
 public:
  // The folder is made in the target's own parent so that MoveTo can be a rename within one file
  // system. mkdtemp writes the name it chose over the X's of `pattern`; `meant` serves the error
  // message.
  explicit HiddenFolder(const std::filesystem::path& parent, const std::filesystem::path& meant) {
    std::string pattern = (parent / ".zrw-new-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail(meant);
    path_ = pattern;
  }
  // An empty `path_` means the folder was moved into place and is no longer this object's to
  // remove. Errors are dropped because this may run while another exception is on its way.
  ~HiddenFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, or remove it while the other still writes
  // there.
  HiddenFolder(const HiddenFolder&) = delete;
  HiddenFolder& operator=(const HiddenFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }

  // Puts the folder at `folder`, unless something is already there.
  void MoveTo(const std::filesystem::path& folder) {
    // mkdtemp makes a folder for its owner alone; the report's is as any new folder.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // folder gets 0777 & ~022 = 0755.
    umask(mask);
    // Done before the rename, so the folder has its final permissions from the moment it appears.
    if (chmod(path_.c_str(), 0777 & ~mask) != 0) Fail(folder);
    // RENAME_NOREPLACE makes the check and the move one step. A plain rename would replace an
    // empty folder made there since RunNew looked.
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) AlreadyThere(folder);
      Fail(folder);
    }
    // Cleared only after the rename succeeded; on a failure above, the destructor still removes
    // the hidden folder.
    path_.clear();
  }

  // `folder` is the one the user asked for; the hidden name would mean nothing to them.
  [[noreturn]] static void Fail(const std::filesystem::path& folder) {
    throw Exception(Say("Cannot write the report's folder '{}': {}.", folder.string(), std::strerror(errno)));
  }

  [[noreturn]] static void AlreadyThere(const std::filesystem::path& folder) {
    throw UsageError(
        Say("'{}' is already there: zrw new writes a new folder and never changes one; give another "
            "name.",
            folder.string()));
  }

 private:
  std::filesystem::path path_;
};

// Creates the subfolders a skeleton file needs. The stream is closed before it is checked, because
// a full disk may show only when the buffered text is flushed.
void Write(const std::filesystem::path& file, const std::string& text, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (error || !out) HiddenFolder::Fail(folder);
}

void SayNextSteps(const std::filesystem::path& folder, const std::string& name,
                  const std::vector<SkeletonFile>& files, const std::filesystem::path& prefix,
                  std::ostream& out) {
  std::vector<std::string> written;
  for (const SkeletonFile& file : files) written.push_back(file.path.string());
  out << Say("Wrote the report {} in {}: {}. To build and run it:", name, folder.string(),
             fmt::format("{}", fmt::join(written, ", ")))
      << '\n';
  // For these prefixes the cmake line stays short; one such as /opt/zrw adds
  // -DCMAKE_PREFIX_PATH=/opt/zrw.
  const bool searched = prefix.empty() || prefix == "/usr" || prefix == "/usr/local";
  out << "  cd " << ShellWord(folder.string()) << '\n'
      << "  zrw demo-db provisao-ferias -o demo.sqlite\n"
      << "  cmake -S . -B build" << (searched ? "" : " -DCMAKE_PREFIX_PATH=" + ShellWord(prefix.string()))
      << '\n'
      << "  cmake --build build\n"
      << "  zrw print report.toml\n";
}

}  // namespace

// Everything that can be refused is checked before the disk is touched, and the next steps are
// said once the folder is in place.
void RunNew(const std::filesystem::path& folder, const std::filesystem::path& prefix, std::ostream& out) {
  const std::string name = folder.lexically_normal().filename().string();
  if (!IsSkeletonName(name)) {
    throw UsageError(
        Say("'{}' cannot name a report: give lower-case letters and digits, words parted by '-', "
            "starting with a letter and of {} characters at most (for example, folha-mensal).",
            folder.string(), kMaxSkeletonName));
  }
  std::error_code error;
  // symlink_status does not follow links, so a link that leads nowhere also counts as already
  // there.
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
    HiddenFolder::AlreadyThere(folder);
  // A bare "folha-mensal" has an empty parent path, which is_directory would refuse; "." stands
  // for the working folder.
  const std::filesystem::path parent =
      folder.lexically_normal().parent_path().empty() ? "." : folder.lexically_normal().parent_path();
  if (!std::filesystem::is_directory(parent, error)) {
    throw UsageError(Say("Cannot write the report's folder '{}': the folder '{}' does not exist.",
                         folder.string(), parent.string()));
  }
  const std::vector<SkeletonFile> files = ReportSkeleton(name);
  // If a Write or the move throws, leaving this scope removes the hidden folder with the files
  // written so far.
  HiddenFolder hidden(parent, folder);
  for (const SkeletonFile& file : files) Write(hidden.Path() / file.path, file.text, folder);
  hidden.MoveTo(folder);
  SayNextSteps(folder, name, files, prefix, out);
}

}  // namespace zrw::app
