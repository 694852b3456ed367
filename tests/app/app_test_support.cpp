// The host application's test helpers.
#include "tests/app/app_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace zrw::app::testing {

// Gives the tests temporary folders, SQLite databases and a way to run the built program as a
// child process. A folder object owns one unique directory, and the database helpers and the
// runner put their files in it. The runner sends the child's output to two hidden files, reads
// them back once the child has ended and then removes them, so they don't show in a later listing.
// SqliteCommit makes the callable that a CommittingLoop repeats on its own thread. Failed
// preparation throws, while Edited and the loop record a test failure instead.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / "zrw-app-XXXXXX").string();
  // mkdtemp writes the unique name over the six X in the buffer, so the string must be writable
  // and path_ can be set from it only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With the error code a failed removal is passed over; an exception leaving a destructor would
  // end the whole test process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so two listings can be compared only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string PdfTool(const std::string& tool, const std::filesystem::path& file, const std::string& options) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) return {};
  // pdftotext needs "-" as its second operand to write to standard output. The options stay
  // unquoted so that they can hold several words; the path stands in single quotes and so must
  // contain none.
  const std::string command = tool + " " + options + " '" + file.string() + "' " + (tool == "pdftotext" ? "- " : "") + "2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string info;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) info += buffer;
  return info;
}

std::string PdfInfo(const std::filesystem::path& file) { return PdfTool("pdfinfo", file); }

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Repeated(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

namespace {

// Runs `sql` on `database`; a failure names `source`, where the statements come from.
void Execute(const std::filesystem::path& database, std::string_view sql, const std::string& source) {
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open(database.c_str(), &handle);
  char* message = nullptr;
  // A failed open becomes the status and skips the statements. sqlite3_exec stops at the first
  // failing statement, and earlier ones outside a transaction stay committed.
  const int status =
      opened == SQLITE_OK ? sqlite3_exec(handle, std::string(sql).c_str(), nullptr, nullptr, &message) : opened;
  // The message is copied before it is freed, and the throw comes last, after the handle is
  // closed.
  const std::string reason = message != nullptr ? message : sqlite3_errstr(status);
  sqlite3_free(message);
  sqlite3_close(handle);
  if (status != SQLITE_OK) throw std::runtime_error(source + ": " + reason);
}

}  // namespace

void RunSql(const std::filesystem::path& database, std::string_view sql) { Execute(database, sql, database.string()); }

void BuildDatabase(const std::filesystem::path& script, const std::filesystem::path& database) {
  // The script is read before the call, so an unreadable one throws before any database file is
  // created.
  Execute(database, ReadFile(script), script.string());
}

// The thread uses commits_, which is declared before thread_ and so exists before the thread
// starts and outlives it. The jthread's destructor requests a stop and joins, so destruction waits
// for the commit and pause under way.
CommittingLoop::CommittingLoop(std::function<void()> commit)
    : thread_([this, commit = std::move(commit)](const std::stop_token& stop) {
        try {
          while (!stop.stop_requested()) {
            commit();
            ++commits_;
            // A program that writes now and then leaves the others a moment; one that never pauses
            // would starve any reader of a rollback journal.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        } catch (const std::exception& error) {
          // An exception leaving a thread's function would terminate the process, so it is turned
          // into a test failure here.
          ADD_FAILURE() << "the committing loop failed: " << error.what();
        }
      }) {}

std::function<void()> SqliteCommit(const std::filesystem::path& database, std::string sql) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(database.c_str(), &raw) != SQLITE_OK) {
    sqlite3_close(raw);
    throw std::runtime_error(database.string() + ": cannot be opened");
  }
  // std::function needs a copyable callable, so its copies share the connection, and the last one
  // to go closes it.
  const std::shared_ptr<sqlite3> handle(raw, sqlite3_close);
  // Waits up to 60 seconds for a lock; without it a busy database would fail the commit at once
  // and end the loop.
  sqlite3_busy_timeout(raw, 60'000);
  return [handle, sql = std::move(sql), database] {
    char* message = nullptr;
    if (sqlite3_exec(handle.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
    const std::string reason = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(database.string() + ": " + reason);
  };
}

std::string Edited(std::string text, std::string_view from, std::string_view to) {
  // find would match an empty text at position 0 and put `to` in front of everything.
  if (from.empty()) return text;
  const auto at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no '" << from << "' to replace";
    return text;
  }
  return text.replace(at, from.size(), to);
}

std::vector<std::string> WithoutLocates(std::vector<std::string> trace) {
  // Matches the exact start of the line, spacing included; the closing quote keeps longer names
  // that begin with Locate.
  std::erase_if(trace, [](const std::string& line) { return line.starts_with(R"({"op": "Locate")"); });
  return trace;
}

std::filesystem::path TestData(std::string_view relative) {
  return std::filesystem::path(ZRW_APP_TEST_DATA) / relative;
}
std::filesystem::path SharedTestData(std::string_view relative) {
  return std::filesystem::path(ZRW_SHARED_TEST_DATA) / relative;
}
std::filesystem::path Example(std::string_view relative) {
  return std::filesystem::path(ZRW_EXAMPLES) / relative;
}

std::filesystem::path ExamplesBesideZrw() {
  // Works on the text of the path alone: /b/bin/zrw gives /b/bin/../share/zrw/examples, then
  // /b/share/zrw/examples.
  return (std::filesystem::path(ZRW_BINARY).parent_path() / "../share/zrw/examples").lexically_normal();
}

ZrwRun ZrwFolder::Zrw(const std::vector<std::string>& arguments, const std::string& language,
                      const ZrwRunHooks& hooks) const {
  const std::filesystem::path& folder = Path();
  const std::filesystem::path outFile = folder / ".zrw-stdout";
  const std::filesystem::path errFile = folder / ".zrw-stderr";
  std::vector<std::string> argv{ZRW_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers are taken once argv is complete, because a growing vector would move its strings
  // and leave them dangling.
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  // Its write end closes as the child execs zrw (or ends): the hooks then act on zrw itself, never on
  // the child before beforeExec has made it ready.
  int execed[2];
  if (pipe2(execed, O_CLOEXEC) != 0) throw std::runtime_error("cannot start zrw");
  const std::string configHome = (folder / ".config").string();
  const pid_t child = fork();
  if (child < 0) {
    close(execed[0]);
    close(execed[1]);
    throw std::runtime_error("cannot start zrw");
  }
  if (child == 0) {
    close(execed[0]);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stdio buffers copied from the test process; the caller
    // sees status 127.
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("LSAN_OPTIONS", "suppressions=" ZRW_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    // These variables take precedence over LANG, so they must go for `language` to have effect.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC"}) unsetenv(variable);
    setenv("LANG", language.c_str(), 1);
    setenv("SOURCE_DATE_EPOCH", "1796212800", 1);  // every run at the same moment, wherever it runs
    setenv("TZ", "UTC", 1);
    // The user's configuration is the folder's own, so that none of the machine's reaches a test.
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // Runs after the redirections and the environment are set, so the hook can still replace
    // either.
    if (hooks.beforeExec) hooks.beforeExec();
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  close(execed[1]);
  char none = 0;
  // No byte is ever sent: read returns 0 once the last write end is closed. The parent's own copy
  // must be closed first, or this would wait forever. A signal only repeats the read.
  while (read(execed[0], &none, 1) < 0 && errno == EINTR) {
  }
  close(execed[0]);
  // The child has not been waited for yet, so its process id can't pass to another process even if
  // zrw has already ended.
  if (hooks.whileRunning) hooks.whileRunning(child);
  int status = 0;
  waitpid(child, &status, 0);
  ZrwRun run;
  // An exit with 2 gives status 2 and signal 0; an end by SIGTERM gives status -1 and signal 15.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = ReadFile(outFile);
  run.err = ReadFile(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

void ZrwFolder::AddTypicalRoad() const {
  BuildDatabase(SharedTestData("typical-road/db.sql"), *this / "db.sqlite");
  std::filesystem::copy_file(SharedTestData("typical-road/report.toml"), *this / "report.toml");
}

void ZrwFolder::AddTinyDatabase() const { BuildDatabase(TestData("tiny/db.sql"), *this / "tiny.sqlite"); }

void ZrwFolder::AddDemoDatabase(std::string_view database, std::optional<int> rows) const {
  // A relative `database` lands in this folder, because the child changes into it before it starts
  // zrw.
  std::vector<std::string> arguments{"demo-db", "provisao-ferias", "-q", "-o", std::string(database)};
  if (rows) arguments.insert(arguments.end(), {"--rows", std::to_string(*rows)});
  const ZrwRun written = Zrw(arguments);
  if (written.status != 0) throw std::runtime_error(written.err);
}

}  // namespace zrw::app::testing
