// Helpers of the host application's tests: scratch folders, files, databases built from SQL scripts,
// and running the built zrw as a user does, with its exit status and both output streams.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zrw::app::testing {

// A new empty folder under the test's temporary folder, removed with everything in it when the
// object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // The names of the files in the folder, sorted.
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view text);
// The lines of `text` (without their '\n').
std::vector<std::string> Lines(std::string_view text);

// Creates the SQLite database `database` by running the SQL script `script` on it.
void BuildDatabase(const std::filesystem::path& script, const std::filesystem::path& database);

// A file of the tests' data (tests/app/data), of the data shared with the module's tests
// (tests/data) and of the examples (examples/).
std::filesystem::path TestData(std::string_view relative);
std::filesystem::path SharedTestData(std::string_view relative);
std::filesystem::path Example(std::string_view relative);

struct ZrwRun {
  int status = -1;  // the exit status; -1 when zrw did not exit normally
  int signal = 0;   // the signal that ended zrw, if one did
  std::string out;  // standard output
  std::string err;  // standard error
};

// What a test does around one run: in the child before zrw starts (limits, ignored signals, another
// standard output) and, with zrw's process id, while it runs (signals, a second run).
struct ZrwRunHooks {
  std::function<void()> beforeExec;
  std::function<void(pid_t)> whileRunning;
};

// Runs the built zrw with `arguments` in `folder`, standard input empty, under the locale `language`
// (LANG; the other locale variables unset), so that its messages are English unless a test asks for
// another language (and under LeakSanitizer with the suppressions of the libraries' own caches).
ZrwRun RunZrw(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
              const std::string& language = "C", const ZrwRunHooks& hooks = {});

}  // namespace zrw::app::testing
