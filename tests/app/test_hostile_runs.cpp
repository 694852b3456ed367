// Runs that attack what zrw reads and writes (docs/bad-inputs.md, "Hostile runs"), through the built
// zrw on the example report and its demo data: outputs that are inputs, outputs through links and over
// protected files, signals and limits of the process. Each case says what must hold afterwards: the
// status, the message, and that no input was destroyed and no file was left behind.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/app/workbook_reader.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

const std::string kModule = (std::filesystem::path(ZRW_BINARY).parent_path() / "libvelmaro.so").string();

// The example report on its demo database, in a folder of its own.
class HostileRun {
 public:
  explicit HostileRun(int rows = 300) {
    folder_.AddDemoDatabase("demo.sqlite", rows);
    std::filesystem::copy_file(Example("provisao-ferias/report.toml"), folder_ / "report.toml");
    database_ = ReadFile(folder_ / "demo.sqlite");
    definition_ = ReadFile(folder_ / "report.toml");
    module_ = ReadFile(kModule);
  }

  const ZrwFolder& Folder() const { return folder_; }

  ZrwRun Print(std::vector<std::string> options, const ZrwRunHooks& hooks = {}) const {
    std::vector<std::string> arguments{"print", "report.toml", "-q"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return folder_.Zrw(arguments, "C", hooks);
  }

  // The database, the definition and the module are as they were.
  void ExpectInputsKept() const {
    EXPECT_EQ(ReadFile(folder_ / "demo.sqlite"), database_);
    EXPECT_EQ(ReadFile(folder_ / "report.toml"), definition_);
    EXPECT_EQ(ReadFile(kModule), module_);
  }

 private:
  ZrwFolder folder_;
  std::string database_;
  std::string definition_;
  std::string module_;
};

mode_t Mode(const std::filesystem::path& file) {
  struct stat status {};
  stat(file.c_str(), &status);
  return status.st_mode & 07777;
}

struct Clash {
  const char* name;
  std::vector<std::string> options;
  std::string message;
};

class OutputsOnInputs : public ::testing::TestWithParam<Clash> {};

TEST_P(OutputsOnInputs, AreRefusedBeforeWriting) {
  const HostileRun run;
  std::filesystem::create_symlink("demo.sqlite", run.Folder() / "link.sqlite");
  const std::vector<std::string> before = run.Folder().FileNames();

  const ZrwRun result = run.Print(GetParam().options);

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "zrw: " + GetParam().message + ": writing it would destroy it; give another file.\n");
  run.ExpectInputsKept();
  EXPECT_EQ(run.Folder().FileNames(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputsOnInputs,
    ::testing::Values(
        Clash{"TraceOnTheDatabase", {"--trace", "demo.sqlite"},
              "The trace file (--trace) 'demo.sqlite' is the database 'demo.sqlite'"},
        Clash{"TraceOnTheModule", {"--trace", kModule},
              "The trace file (--trace) '" + kModule + "' is the module '" + kModule + "'"},
        Clash{"OutputOnTheDatabaseViaLink", {"-o", "link.sqlite"},
              "The output file (-o) 'link.sqlite' is the database 'demo.sqlite'"},
        Clash{"OutputOnTheDefinition", {"-o", "./report.toml"},
              "The output file (-o) './report.toml' is the report definition 'report.toml'"},
        Clash{"OutputOnTheTrace", {"-o", "x.txt", "--trace", "x.txt"},
              "The output file (-o) 'x.txt' is the trace file (--trace) 'x.txt'"}),
    [](const auto& info) { return std::string(info.param.name); });

// demo-db replaces a demo database of its example, and refuses any other file that is there.
TEST(HostileRuns, DemoDbReplacesOnlyADemoDatabaseOfItsExample) {
  const HostileRun run;
  const ZrwFolder& folder = run.Folder();
  std::filesystem::copy_file(kModule, folder / "libcopia.so");
  std::filesystem::create_symlink("report.toml", folder / "link.toml");
  // A database of the user's own, and the demo database with a table of the user's own.
  WriteFile(folder / "own.sql", "CREATE TABLE Folha (Codigo INTEGER); INSERT INTO Folha VALUES (1);");
  BuildDatabase(folder / "own.sql", folder / "own.sqlite");
  std::filesystem::copy_file(folder / "demo.sqlite", folder / "demo-plus.sqlite");
  BuildDatabase(folder / "own.sql", folder / "demo-plus.sqlite");
  WriteFile(folder / "demo.sqlite-x", "SQLite format 3 but not a database");
  const std::vector<std::string> others = {"report.toml",  "link.toml",        "libcopia.so",
                                           "own.sqlite",   "demo-plus.sqlite", "demo.sqlite-x"};
  for (const std::string& other : others) {
    SCOPED_TRACE(other);
    const std::string before = ReadFile(folder / other);
    const ZrwRun refused = folder.Zrw({"demo-db", "provisao-ferias", "-q", "-o", other});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zrw: The file '" + other +
                               "' exists and is not a demo database of provisao-ferias: demo-db replaces only such a "
                               "database. Give another file, or remove that one first.\n");
    EXPECT_EQ(ReadFile(folder / other), before);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.toml"));
  run.ExpectInputsKept();
  // A demo database of the example, and an empty file, are replaced.
  WriteFile(folder / "empty.sqlite", "");
  for (const char* demo : {"demo.sqlite", "empty.sqlite"}) {
    const ZrwRun replaced = folder.Zrw({"demo-db", "provisao-ferias", "-q", "-o", demo, "--rows", "10"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
  }
  EXPECT_NE(ReadFile(folder / "demo.sqlite"), ReadFile(folder / "demo.sqlite-x"));
  EXPECT_EQ(ReadFile(folder / "demo.sqlite"), ReadFile(folder / "empty.sqlite"));
}

TEST(HostileRuns, AnExistingOutputKeepsItsModeAndALinkStaysALinkToTheNewReport) {
  const HostileRun run;
  WriteFile(run.Folder() / "private.txt", "old");
  chmod((run.Folder() / "private.txt").c_str(), 0600);
  std::filesystem::create_symlink("private.txt", run.Folder() / "link.txt");

  const ZrwRun result = run.Print({"-o", "link.txt"});

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::is_symlink(run.Folder() / "link.txt"));
  EXPECT_EQ(Mode(run.Folder() / "private.txt"), 0600u);
  EXPECT_THAT(ReadFile(run.Folder() / "private.txt"), HasSubstr("Provisão de Férias"));
  EXPECT_THAT(run.Folder().FileNames(), ::testing::ElementsAre("demo.sqlite", "link.txt", "private.txt", "report.toml"));
}

// The name may use the whole limit of 255 bytes: the temporary name does not grow from it.
TEST(HostileRuns, AnOutputNameOfTheLongestLengthIsWritten) {
  const HostileRun run;
  const std::string name = std::string(251, 'r') + ".txt";
  const ZrwRun result = run.Print({"-o", name, "--trace", name + "x"});
  EXPECT_EQ(result.status, 2) << "a 256-byte trace name is refused";
  const ZrwRun written = run.Print({"-o", name});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_THAT(ReadFile(run.Folder() / name), HasSubstr("Provisão de Férias"));
}

// A user who may not write an existing file is refused, though its folder lets them replace it.
TEST(HostileRuns, AFileTheUserMayNotWriteIsRefused) {
  const HostileRun run;
  WriteFile(run.Folder() / "readonly.txt", "old");
  chmod((run.Folder() / "readonly.txt").c_str(), 0444);
  chmod(run.Folder().Path().c_str(), 0777);
  ZrwRunHooks hooks;
  if (geteuid() == 0) {
    hooks.beforeExec = [] {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    };
  }
  const ZrwRun result = run.Print({"-o", "readonly.txt"}, hooks);
  ASSERT_NE(result.status, 126) << "cannot run as another user";
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("Cannot write the output file 'readonly.txt': it cannot be written"));
  EXPECT_EQ(ReadFile(run.Folder() / "readonly.txt"), "old");
}

struct AbnormalEnd {
  const char* name;
  std::vector<std::string> options;
  std::function<void()> beforeExec;
  std::string message;  // a line of standard error
};

void LimitFileSize() {
  const rlimit limit{200 * 1024, 200 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Less than the compressed workbook of the run's rows, which stays under the limit above.
void LimitFileSizeToAWorkbooksPart() {
  const rlimit limit{16 * 1024, 16 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// More than the workbook of the run's rows (about 290 KB), less than its detail sheet's part (2.4 MB),
// which the library writes into a temporary file before it compresses it.
void LimitFileSizeToLessThanASheetsPart() {
  const rlimit limit{512 * 1024, 512 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void WriteIntoAClosedPipe() {
  int ends[2];
  if (pipe(ends) != 0) _exit(125);
  close(ends[0]);
  dup2(ends[1], STDOUT_FILENO);
}

class AbnormalEnds : public ::testing::TestWithParam<AbnormalEnd> {};

TEST_P(AbnormalEnds, SayWhyAndLeaveNothingBehind) {
  const HostileRun run(3000);
  WriteFile(run.Folder() / "report.out", "the earlier report");
  const std::vector<std::string> before = run.Folder().FileNames();

  const ZrwRun result = run.Print(GetParam().options, {.beforeExec = GetParam().beforeExec, .whileRunning = {}});

  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(Lines(result.err), ::testing::Contains("zrw: " + GetParam().message));
  EXPECT_EQ(run.Folder().FileNames(), before);
  EXPECT_EQ(ReadFile(run.Folder() / "report.out"), "the earlier report");
  run.ExpectInputsKept();
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbnormalEnds,
    ::testing::Values(
        AbnormalEnd{"FileSizeLimit", {"--format", "text", "-o", "report.out"}, LimitFileSize,
                    "Cannot write the output file 'report.out': File too large."},
        AbnormalEnd{"FileSizeLimitOnThePdf", {"--format", "pdf", "-o", "report.out"}, LimitFileSize,
                    "Cannot write the output file 'report.out': File too large."},
        AbnormalEnd{"FileSizeLimitOnTheWorkbook", {"--format", "xlsx", "-o", "report.out"}, LimitFileSizeToAWorkbooksPart,
                    "Cannot write the output file 'report.out': File too large."},
        AbnormalEnd{"FileSizeLimitOnAWorkbooksTemporaryPart", {"--format", "xlsx", "-o", "report.out"},
                    LimitFileSizeToLessThanASheetsPart, "Cannot write the output file 'report.out': File too large."},
        AbnormalEnd{"FileSizeLimitOnTheTrace", {"--format", "none", "--trace", "report.out"}, LimitFileSize,
                    "Cannot write the trace file 'report.out': File too large."},
        AbnormalEnd{"ClosedPipe", {}, WriteIntoAClosedPipe, "Cannot write the report to standard output."}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGKILL cannot be caught: the unnamed files die with the process.
class KilledRuns : public ::testing::TestWithParam<std::string> {};

TEST_P(KilledRuns, LeaveNoFileBehind) {
  for (const auto delay : {50ms, 200ms, 400ms}) {
    const HostileRun run(20000);
    const std::vector<std::string> before = run.Folder().FileNames();
    const ZrwRun result = run.Print({"--format", GetParam(), "-o", "report.out"},
                                    {.beforeExec = {}, .whileRunning = [delay](pid_t zrw) {
                                       std::this_thread::sleep_for(delay);
                                       kill(zrw, SIGKILL);
                                     }});
    if (result.signal != SIGKILL) continue;  // it finished first
    EXPECT_EQ(run.Folder().FileNames(), before) << delay.count() << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledRuns, ::testing::Values("pdf", "xlsx"),
                         [](const auto& info) { return info.param; });

// nohup starts a run with SIGHUP ignored; the hang-up of the terminal must not end it.
TEST(HostileRuns, AnInheritedIgnoredHangUpStaysIgnored) {
  const HostileRun run(5000);
  const ZrwRun result = run.Print({"-o", "report.txt"},
                                  {.beforeExec = [] { std::signal(SIGHUP, SIG_IGN); },
                                   .whileRunning = [](pid_t zrw) {
                                     for (int i = 0; i < 20; ++i) {
                                       std::this_thread::sleep_for(10ms);
                                       kill(zrw, SIGHUP);
                                     }
                                   }});
  EXPECT_EQ(result.status, 0) << "signal " << result.signal;
  EXPECT_THAT(ReadFile(run.Folder() / "report.txt"), HasSubstr("Provisão de Férias"));
}

// Two runs on one trace file: the trace is the one run's or the other's, whole.
TEST(HostileRuns, TwoRunsWritingOneTraceLeaveOneWholeTrace) {
  const HostileRun run(3000);
  const ZrwRun alone = run.Print({"--format", "none", "--trace", "alone.jsonl"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  // The second run starts from a folder of its own, where its standard streams go.
  const ZrwFolder elsewhere;
  ZrwRun second;
  const ZrwRun first = run.Print({"--format", "none", "--trace", "trace.jsonl"},
                                 {.beforeExec = {}, .whileRunning = [&](pid_t) {
                                   const std::filesystem::path at = run.Folder().Path();
                                   second = elsewhere.Zrw({"print", (at / "report.toml").string(), "-q", "--format",
                                                           "none", "--trace", (at / "trace.jsonl").string()});
                                 }});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReadFile(run.Folder() / "trace.jsonl"), ReadFile(run.Folder() / "alone.jsonl"));
}

// Out of memory, whether the allocation fails in zrw (std::bad_alloc) or in a library that gives up.
TEST(HostileRuns, RunningOutOfMemoryIsSaidAndLeavesNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // Text needs less memory than the PDF's fonts, so it is given less.
  for (const auto& [format, bytes] : {std::pair{"text", 80'000'000}, std::pair{"pdf", 150'000'000}}) {
    const HostileRun run(100000);
    const std::vector<std::string> before = run.Folder().FileNames();
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    const ZrwRun result = run.Print({"--format", format, "-o", "report.out"},
                                    {.beforeExec = [limit] { setrlimit(RLIMIT_AS, &limit); }, .whileRunning = {}});
    EXPECT_NE(result.status, 0) << format;
    EXPECT_THAT(result.err, ::testing::ContainsRegex("zrw: (There is not enough memory to finish the run|a library "
                                                     "stopped the run \\(most often for want of memory\\)): no "
                                                     "report was written."))
        << format;
    EXPECT_EQ(run.Folder().FileNames(), before) << format;
  }
}

// What a poppler tool writes about `pdf`, as a text.
std::string PdfText(const ScratchFolder& folder, const std::string& options) {
  const std::string command = "pdftotext " + options + " '" + (folder / "report.pdf").string() + "' '" +
                              (folder / "report.pdf.txt").string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("pdftotext failed");
  return ReadFile(folder / "report.pdf.txt");
}

// Names that once made the PDF lie: a very long one shrank every page's font, a right-to-left override
// or Hebrew reordered the line's amounts, and bytes of no UTF-8 failed the PDF.
TEST(HostileRuns, DataNeverMakesThePdfLie) {
  const HostileRun run;
  // Four rows of the month printed, whatever their employees.
  RunSql(run.Folder() / "demo.sqlite", R"(
    CREATE TEMP VIEW Printed AS SELECT rowid AS id FROM ProvisaoFerias WHERE Compet = '2026-11-01' ORDER BY rowid;
    UPDATE ProvisaoFerias SET NomeFunc = printf('%.3000c', 'X') WHERE rowid = (SELECT id FROM Printed LIMIT 1);
    UPDATE ProvisaoFerias SET NomeFunc = char(0x202e) || 'Ana Invertida'
     WHERE rowid = (SELECT id FROM Printed LIMIT 1 OFFSET 1);
    UPDATE ProvisaoFerias SET NomeFunc = 'שלום עליכם' WHERE rowid = (SELECT id FROM Printed LIMIT 1 OFFSET 2);
    UPDATE ProvisaoFerias SET NomeFunc = CAST(x'4a6fff6f' AS TEXT) WHERE rowid = (SELECT id FROM Printed LIMIT 1 OFFSET 3);
  )");
  // The example cuts names on purpose ({row.NomeFunc:<40.40}); a field without precision shows it whole.
  WriteFile(run.Folder() / "report.toml",
            Edited(ReadFile(run.Folder() / "report.toml"), "{row.NomeFunc:<40.40}", "{row.NomeFunc:<40}"));

  const ZrwRun pdf = run.Print({"--format", "pdf", "-o", "report.pdf"});
  const ZrwRun text = run.Print({});

  EXPECT_EQ(pdf.status, 0);
  EXPECT_EQ(pdf.err, "") << "no warning of the PDF's libraries";
  const std::string words = PdfText(run.Folder(), "-bbox");
  const std::regex firstWord(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">Provisão<)re");
  std::smatch box;
  ASSERT_TRUE(std::regex_search(words, box, firstWord));
  EXPECT_GT(std::stod(box[2]) - std::stod(box[1]), 8.0) << "the title's height in points";
  const std::string lines = PdfText(run.Folder(), "-raw");
  EXPECT_GE(std::count(lines.begin(), lines.end(), 'X'), 3000) << "the long name shown whole, over lines";
  // pdftotext orders a line with Hebrew letters by its own reading, so only the override's lines tell.
  for (const std::string& line : Lines(lines)) {
    if (line.find("Invertida") == std::string::npos) continue;
    EXPECT_FALSE(std::regex_search(line, std::regex("[0-9],[0-9][0-9]-"))) << "an amount reordered: " << line;
  }
  EXPECT_NE(lines.find("Jo\uFFFDo"), std::string::npos) << "U+FFFD in the PDF";
  EXPECT_NE(text.out.find("Jo\uFFFDo"), std::string::npos) << "U+FFFD in the text";
  EXPECT_GE(std::count(text.out.begin(), text.out.end(), 'X'), 3000) << "the text output cuts nothing";
}

struct ControlCharacter {
  const char* name;
  const char* sql;    // the character, as SQLite writes it
  const char* shown;  // as every output shows it
};

class ControlCharacters : public ::testing::TestWithParam<ControlCharacter> {};

// A name with a control character in it: the terminal, the printer and the pages obey none, so a line
// stays a line and a page a page, in the text, the PDF, the workbook and the HTML alike.
TEST_P(ControlCharacters, AreShownAndNeverObeyed) {
  const HostileRun run;
  const ZrwRun plainText = run.Print({});
  ASSERT_EQ(run.Print({"--format", "pdf", "-o", "report.pdf"}).status, 0);
  const std::string plainPages = PdfText(run.Folder(), "-raw");
  RunSql(run.Folder() / "demo.sqlite", std::string("UPDATE ProvisaoFerias SET NomeFunc = 'Ana' || ") +
                                           GetParam().sql + " || 'Souza' WHERE rowid = (SELECT min(rowid) FROM "
                                           "ProvisaoFerias WHERE Compet = '2026-11-01');");
  const std::string shown = std::string("Ana") + GetParam().shown + "Souza";

  const ZrwRun text = run.Print({});
  const ZrwRun pdf = run.Print({"--format", "pdf", "-o", "report.pdf"});
  const ZrwRun xlsx = run.Print({"--format", "xlsx", "-o", "report.xlsx"});
  const ZrwRun html = run.Print({"--format", "html", "-o", "report.html"});

  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr(shown));
  for (const char structure : {'\n', '\f'}) {
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), structure),
              std::count(plainText.out.begin(), plainText.out.end(), structure));
  }
  EXPECT_FALSE(std::any_of(text.out.begin(), text.out.end(), [](char c) {
    return (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\f') || c == 0x7f;
  }));
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const std::string pages = PdfText(run.Folder(), "-raw");
  EXPECT_THAT(pages, HasSubstr(shown));
  EXPECT_EQ(std::count(pages.begin(), pages.end(), '\f'), std::count(plainPages.begin(), plainPages.end(), '\f'));
  ASSERT_EQ(xlsx.status, 0) << xlsx.err;
  bool inTheSheet = false;
  for (const WorkbookSheet& sheet : ReadWorkbook(run.Folder() / "report.xlsx")) {
    for (const auto& row : sheet.rows) {
      inTheSheet = inTheSheet || std::any_of(row.begin(), row.end(), [&](const WorkbookCell& cell) {
                     return cell.value == shown;
                   });
    }
  }
  EXPECT_TRUE(inTheSheet);
  // zrw serve shows its pages with the same markup of a printed text.
  ASSERT_EQ(html.status, 0) << html.err;
  const std::string page = ReadFile(run.Folder() / "report.html");
  EXPECT_THAT(page, HasSubstr(shown));
  EXPECT_FALSE(std::any_of(page.begin(), page.end(), [](char c) {
    return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f;
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlCharacters,
    ::testing::Values(ControlCharacter{"TerminalEscape", "char(27) || '[2J'", "\\x1b[2J"},
                      ControlCharacter{"Newline", "char(10)", "\\x0a"},
                      ControlCharacter{"FormFeed", "char(12)", "\\x0c"},
                      ControlCharacter{"CarriageReturn", "char(13)", "\\x0d"},
                      ControlCharacter{"Tab", "char(9)", "\\x09"},
                      ControlCharacter{"Nul", "char(0)", "\\x00"},
                      ControlCharacter{"Delete", "char(127)", "\\x7f"},
                      ControlCharacter{"NextLine", "char(133)", "\\xc2\\x85"},
                      ControlCharacter{"ControlSequenceIntroducer", "char(155)", "\\xc2\\x9b"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShownName {
  const char* name;
  const char* stored;  // as the database holds it
  const char* shown;   // as every output shows it: composed (NFC)
  std::size_t columns;  // the columns it takes: two for a wide character
  const char* firstWord;  // how the first word that pdftotext reads back of it begins
  const char* fallback;   // a character of it that the monospaced face lacks, in hexadecimal (or null)
};

class ShownNames : public ::testing::TestWithParam<ShownName> {};

// The column where a detail line's date begins, counted as shown: the bytes before it less what the
// characters of `name` (if the line holds it) take beyond their columns.
std::size_t DateColumn(const std::string& line, const ShownName& name) {
  static const std::regex date(R"(\d\d/\d\d/\d{4})");
  std::smatch found;
  if (!std::regex_search(line, found, date)) return 0;
  const std::size_t bytes = static_cast<std::size_t>(found.position(0));
  return line.find(name.shown) == std::string::npos ? bytes : bytes - (std::strlen(name.shown) - name.columns);
}

// The left edges of the words on the row of the first word that starts with `word` (pdftotext may split
// a name in characters of its own), from pdftotext's boxes: those whose
// height spans the middle of its (a fallback face's box stands higher or lower than the monospaced one's).
std::vector<double> RowLeftEdges(const std::string& boxes, const std::string& word) {
  static const std::regex box(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
  struct Box {
    double left, top, bottom;
  };
  std::vector<Box> words;
  double middle = -1;
  for (auto at = std::sregex_iterator(boxes.begin(), boxes.end(), box); at != std::sregex_iterator(); ++at) {
    const Box found{std::stod((*at)[1]), std::stod((*at)[2]), std::stod((*at)[3])};
    if (middle < 0 && (*at)[4].str().starts_with(word)) middle = (found.top + found.bottom) / 2;
    words.push_back(found);
  }
  std::vector<double> edges;
  for (const Box& found : words) {
    if (found.top < middle && middle < found.bottom) edges.push_back(found.left);
  }
  return edges;
}

// Whether an installed font has `character` (fc-list finds one).
bool FontHas(const char* hex) {
  const std::string command = std::string("fc-list ':charset=") + hex + "' family 2>/dev/null | grep -q .";
  return std::system(command.c_str()) == 0;
}

// A name in decomposed form, in Chinese, Thai or with emoji takes the columns it shows in: the columns
// after it stay where they are, in the text and in the PDF; the PDF draws it with an installed font
// that has it, and every output shows it composed.
TEST_P(ShownNames, KeepTheColumnsAfterThemInTheTextAndThePdf) {
  const ShownName& name = GetParam();
  const HostileRun run;
  const ZrwRun plainPdf = run.Print({"--format", "pdf", "-o", "report.pdf"});
  ASSERT_EQ(plainPdf.status, 0) << plainPdf.err;
  const std::vector<double> plainRow = RowLeftEdges(PdfText(run.Folder(), "-bbox"), "Isabel");
  RunSql(run.Folder() / "demo.sqlite", std::string("UPDATE ProvisaoFerias SET NomeFunc = '") + name.stored +
                                           "' WHERE NomeFunc LIKE 'Isabel%' AND Compet = '2026-11-01';");

  const ZrwRun text = run.Print({});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.find(name.stored) == std::string::npos, std::string(name.stored) != name.shown);
  std::size_t plainColumn = 0;
  std::size_t nameColumn = 0;
  for (const std::string& line : Lines(text.out)) {
    if (line.find(name.shown) != std::string::npos) nameColumn = DateColumn(line, name);
    else if (plainColumn == 0 && std::regex_search(line, std::regex(R"(^ +\d+  [A-Z][a-z]+ .*\d\d/\d\d/\d{4})")))
      plainColumn = DateColumn(line, name);
  }
  EXPECT_GT(plainColumn, 0U);
  EXPECT_EQ(nameColumn, plainColumn) << "the date after the name, in the text";

  const ZrwRun pdf = run.Print({"--format", "pdf", "-o", "report.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const std::vector<double> row = RowLeftEdges(PdfText(run.Folder(), "-bbox"), name.firstWord);
  ASSERT_GE(row.size(), 3U) << "the name's row in the PDF";
  ASSERT_GE(plainRow.size(), 3U);
  // The code, then the name's words, then the date and the amounts: the last four words' columns.
  for (std::size_t fromEnd = 1; fromEnd <= 4; ++fromEnd) {
    EXPECT_NEAR(row[row.size() - fromEnd], plainRow[plainRow.size() - fromEnd], 0.5) << "word " << fromEnd << " from the end";
  }
  ASSERT_EQ(run.Print({"--format", "xlsx", "-o", "report.xlsx"}).status, 0);
  bool inTheSheet = false;
  for (const WorkbookSheet& sheet : ReadWorkbook(run.Folder() / "report.xlsx")) {
    for (const auto& cells : sheet.rows) {
      inTheSheet = inTheSheet || std::any_of(cells.begin(), cells.end(), [&](const WorkbookCell& cell) {
                     return cell.value == name.shown;
                   });
    }
  }
  EXPECT_TRUE(inTheSheet) << "the name as shown in the workbook";
  if (name.fallback == nullptr || FontHas(name.fallback)) {
    EXPECT_EQ(pdf.err, "") << "every character has an installed font";
  } else {
    EXPECT_THAT(pdf.err, HasSubstr(std::string("(U+") + name.fallback + ")"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownNames,
    ::testing::Values(ShownName{"Decomposed", "Conceic\u0327a\u0303o Jose\u0301", "Concei\u00e7\u00e3o Jos\u00e9", 14,
                                "Concei\u00e7\u00e3o", nullptr},
                      ShownName{"Chinese", "王小明 李华", "王小明 李华", 11, "王", "738B"},
                      ShownName{"Thai", "สมชาย ใจดี", "สมชาย ใจดี", 9, "สมชาย", "0E2A"},
                      ShownName{"Emoji", "Zuleika \U0001F600 Souza", "Zuleika \U0001F600 Souza", 16, "Zuleika", "1F600"},
                      ShownName{"EmojiWithSkinTone", "Yara \U0001F44D\U0001F3FD Lima", "Yara \U0001F44D\U0001F3FD Lima",
                                12, "Yara", "1F44D"}),
    [](const auto& info) { return std::string(info.param.name); });

// A character that no installed font has is drawn as U+FFFD, and zrw names the first of them; here
// fontconfig knows of the monospaced face alone.
TEST(HostileRuns, TheFirstCharacterNoFontHasIsNamed) {
  const HostileRun run;
  WriteFile(run.Folder() / "fonts.conf",
            "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" +
                (run.Folder() / "font-cache").string() + "</cachedir></fontconfig>\n");
  RunSql(run.Folder() / "demo.sqlite", "UPDATE ProvisaoFerias SET NomeFunc = 'Ana 王小明' WHERE NomeFunc LIKE 'Isabel%';");
  const std::string config = (run.Folder() / "fonts.conf").string();
  const ZrwRun pdf = run.Print({"--format", "pdf", "-o", "report.pdf"},
                               {.beforeExec = [config] { setenv("FONTCONFIG_FILE", config.c_str(), 1); }, .whileRunning = {}});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf.err, "zrw: no installed font has the character '王' (U+738B): the PDF shows it, and any other such "
                     "character, as '\uFFFD'; install a font that has it to see it drawn.\n");
  const std::string pages = PdfText(run.Folder(), "-raw");
  EXPECT_EQ(pages.find("王"), std::string::npos) << "drawn with no font";
  EXPECT_NE(pages.find("Ana \uFFFD"), std::string::npos) << "drawn as U+FFFD";
}

// A library's constructors run as it is loaded: one that is no module is refused from its ELF file.
TEST(HostileRuns, InspectReadsALibraryThatIsNoModuleWithoutLoadingIt) {
  const ZrwFolder folder;
  const ZrwRun result = folder.Zrw({"inspect", ZRW_CONSTRUCTOR_ONLY});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string("zrw: The module '") + ZRW_CONSTRUCTOR_ONLY + "' does not export 'Imprimir'.\n");
  EXPECT_THAT(folder.FileNames(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zrw::app::testing
