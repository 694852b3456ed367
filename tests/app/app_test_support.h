// Helpers of the host application's tests: scratch folders, files, databases built from SQL scripts,
// and running the built zrw as a user does, with its exit status and both output streams; the base
// fixture of the tests that run it (ZrwTest).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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
// What a poppler or qpdf tool (pdfinfo, pdftotext, qpdf) writes of `file` with `options`, its errors
// included; empty when the tool is not installed.
std::string PdfTool(const std::string& tool, const std::filesystem::path& file, const std::string& options = "");
std::string PdfInfo(const std::filesystem::path& file);
// The lines of `text` (without their '\n').
std::vector<std::string> Lines(std::string_view text);
// `text` `times` times over.
std::string Repeated(std::string_view text, std::size_t times);

// Runs the SQL statements `sql` on the SQLite database `database`, creating it when it is not there.
void RunSql(const std::filesystem::path& database, std::string_view sql);
// Creates the SQLite database `database` by running the SQL script `script` on it.
void BuildDatabase(const std::filesystem::path& script, const std::filesystem::path& database);

// Another program writing while zrw runs: `commit` runs again and again (a few hundred times a second)
// on a thread of its own until the object goes (an exception it raises fails the test and ends the loop).
class CommittingLoop {
 public:
  explicit CommittingLoop(std::function<void()> commit);
  CommittingLoop(const CommittingLoop&) = delete;
  CommittingLoop& operator=(const CommittingLoop&) = delete;

  // How many commits have been made so far.
  long Commits() const noexcept { return commits_.load(); }

 private:
  std::atomic<long> commits_{0};
  std::jthread thread_;
};

// One commit of `sql` on the SQLite database `database`, on a connection of its own that waits for
// the locks of others, for a CommittingLoop.
std::function<void()> SqliteCommit(const std::filesystem::path& database, std::string sql);

// `text` with its first `from` replaced by `to` (unchanged when `from` is empty); the test fails when
// `text` has no `from`.
std::string Edited(std::string text, std::string_view from, std::string_view to);

// The lines of a trace but its Locate calls, which the tests that compare whole traces leave out.
std::vector<std::string> WithoutLocates(std::vector<std::string> trace);

// A file of the tests' data (tests/app/data), of the data shared with the module's tests
// (tests/data) and of the examples (examples/).
std::filesystem::path TestData(std::string_view relative);
std::filesystem::path SharedTestData(std::string_view relative);
std::filesystem::path Example(std::string_view relative);
// The examples that the built zrw finds by name, as an installed one finds its own (bin/../share/zrw/examples).
std::filesystem::path ExamplesBesideZrw();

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

// A scratch folder in which the built zrw runs, with the inputs the tests put in it.
class ZrwFolder : public ScratchFolder {
 public:
  // Runs the built zrw with `arguments` in the folder, standard input empty, under the locale
  // `language` (LANG; the other locale variables unset), so that its messages are English unless a test
  // asks for another language (and under LeakSanitizer with the suppressions of the libraries' own
  // caches).
  ZrwRun Zrw(const std::vector<std::string>& arguments, const std::string& language = "C",
             const ZrwRunHooks& hooks = {}) const;

  // The worked example of a typical report (tests/data/typical-road): db.sqlite and report.toml.
  void AddTypicalRoad() const;
  // The tiny database of tests/app/data/tiny: tiny.sqlite.
  void AddTinyDatabase() const;
  // `database`, the example report's demo database as `zrw demo-db` writes it, of `rows` rows (zrw's
  // default without); throws with zrw's message when zrw fails.
  void AddDemoDatabase(std::string_view database, std::optional<int> rows = std::nullopt) const;
};

// The base fixture of the tests that run the built zrw: a folder of the test's own, removed after it.
class ZrwTest : public ::testing::Test {
 protected:
  ZrwRun Zrw(const std::vector<std::string>& arguments, const std::string& language = "C",
             const ZrwRunHooks& hooks = {}) const {
    return folder_.Zrw(arguments, language, hooks);
  }

  ZrwFolder folder_;
};

// A ZrwTest whose folder holds the worked example of a typical report (ZrwFolder::AddTypicalRoad).
class TypicalRoadTest : public ZrwTest {
 protected:
  void SetUp() override { folder_.AddTypicalRoad(); }
};

}  // namespace zrw::app::testing
