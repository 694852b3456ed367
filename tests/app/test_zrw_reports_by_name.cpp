// Reports by name and zrw's configuration, through the built zrw: the configured report folders and
// the examples beside zrw searched for a name, `zrw list`, the configured database standing for the
// definitions' with the command line winning, `zrw config`, and the configuration files refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs zrw in the fixture's folder with report folders and a user configuration laid out there,
// then compares its exit status, output and messages with expected texts. AddReportFolder goes
// through Configure, and a new Configure call replaces the whole configuration, so the last call
// decides what zrw reads. Tests that expect a failure tell status 2 (an unknown name, an
// unreadable definition, a refused configuration) from status 1 (the run itself failed). Paths in
// the messages are built from the same folder, so the texts hold wherever it lies.
class ReportsByNameTest : public TypicalRoadTest {
 protected:
  // The user's configuration file (the tests' runs read it from the folder's .config).
  std::filesystem::path ConfigurationFile() const { return folder_ / ".config/zrw/zrw.toml"; }

  // Replaces the earlier text instead of adding to it: a call after AddReportFolder drops its
  // report_folders, so a test needing several keys must give them in one text.
  void Configure(std::string_view text) const {
    std::filesystem::create_directories(ConfigurationFile().parent_path());
    WriteFile(ConfigurationFile(), text);
  }

  // The typical report as reports/tipico/report.toml, on the folder's database.
  void AddReportFolder() const {
    // The folder's name becomes the report's: reports/tipico/report.toml is known as 'tipico',
    // while a file directly under reports goes by its own name without .toml.
    std::filesystem::create_directories(folder_ / "reports/tipico");
    // A definition's database is looked for from the definition's own folder. The copy lies two
    // folders deeper than the original, so ../../db.sqlite leads back to the same database.
    WriteFile(folder_ / "reports/tipico/report.toml",
              Edited(ReadFile(folder_ / "report.toml"), "database = \"db.sqlite\"",
                     "database = \"../../db.sqlite\""));
    // Relative to the configuration file's folder.
    Configure("report_folders = [\"../../reports\"]\n");
  }
};

TEST_F(ReportsByNameTest, AReportIsFoundByNameInTheConfiguredFoldersWhateverTheWorkingFolder) {
  AddReportFolder();
  std::filesystem::create_directories(folder_ / "elsewhere");
  const ZrwRun expected = Zrw({"print", "report.toml", "-q"});
  // An assertion, because two failed runs could both print nothing and pass the comparison below.
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The option shows that parameters are taken with a name as with a path. The value 1 must leave
  // the report as the plain run prints it.
  const ZrwRun byName = Zrw({"print", "tipico", "-q", "--param", "pQuebra=1"});
  EXPECT_EQ(byName.status, 0) << byName.err;
  EXPECT_EQ(byName.out, expected.out);
  EXPECT_EQ(Zrw({"params", "tipico"}).out,
            Zrw({"params", (folder_ / "reports/tipico/report.toml").string()}).out);
}

TEST_F(ReportsByNameTest, ListShowsEachReportFoundWithItsTitleAndFileTheConfiguredFoldersFirst) {
  AddReportFolder();
  const ZrwRun run = Zrw({"list"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string examples = ExamplesBesideZrw().string();
  // The columns are padded to the longest entry plus two spaces: 'lista-funcionarios' has 18
  // characters, so titles start after 20, and 'tipico' is followed by 14 spaces. A new example
  // with a longer name or title shifts all three lines.
  EXPECT_THAT(Lines(run.out),
              ::testing::ElementsAre("tipico              Provisão de Férias em Dias com Rateio            " +
                                         (folder_ / "reports/tipico/report.toml").string(),
                                     "lista-funcionarios  Funcionários da Competência por Estabelecimento  " +
                                         examples + "/lista-funcionarios/report.toml",
                                     "provisao-ferias     Provisão de Férias em Dias com Rateio            " +
                                         examples + "/provisao-ferias/report.toml"));
  // The bare names, one a line, in the order of the table above.
  EXPECT_EQ(Zrw({"list", "--names"}).out, "tipico\nlista-funcionarios\nprovisao-ferias\n");
}

// A later report of a name already taken is known with a suffix; one that is no definition is said
// and left out of the list, but its name still leads to its definition's fault.
TEST_F(ReportsByNameTest, ListNamesTwinsApartAndSaysWhatCannotBeRead) {
  AddReportFolder();
  // One level deeper than the first report, so the twin is found only if the search goes down into
  // subfolders.
  std::filesystem::create_directories(folder_ / "reports/more/tipico");
  // From here the copied ../../db.sqlite leads to reports/db.sqlite, which does not exist. The
  // twin is listed all the same: listing needs the definition, not its database.
  std::filesystem::copy_file(folder_ / "reports/tipico/report.toml",
                             folder_ / "reports/more/tipico/report.toml");
  // A key without a value is no valid TOML, so the file has no title to list.
  WriteFile(folder_ / "reports/broken.toml", "title = \n");
  const ZrwRun run = Zrw({"list", "--names"});
  EXPECT_EQ(run.out, "tipico\ntipico-2\nlista-funcionarios\nprovisao-ferias\n");
  // The text stops before the reason, which leaves the wording of the parse error free to change.
  EXPECT_THAT(run.err,
              HasSubstr("zrw list: " + (folder_ / "reports/broken.toml").string() + " is left out: "));
  const ZrwRun broken = Zrw({"print", "broken"});
  EXPECT_EQ(broken.status, 2);
  EXPECT_THAT(broken.err, HasSubstr((folder_ / "reports/broken.toml").string() + ":1:"));
}

TEST_F(ReportsByNameTest, AnUnknownNameSaysTheNameMeantAndWhereZrwLooked) {
  AddReportFolder();
  // The configured folder comes first and the examples after it, the same order in which list
  // shows their reports.
  const std::string searched = (folder_ / "reports").string() + ", " + ExamplesBesideZrw().string();
  const struct {
    std::string name;
    // 'tipicp' is one letter away from 'tipico' and gets a suggestion; the other two are close to
    // no known name and get the list of folders alone.
    std::string error;
  } cases[] = {
      {"tipicp", "zrw: No report is named 'tipicp'; did you mean 'tipico'? zrw looked in " + searched +
                     " ('zrw list' lists the reports found; a definition's path ends in .toml).\n"},
      {"folha", "zrw: No report is named 'folha': zrw looked in " + searched +
                    " ('zrw list' lists the reports found; a definition's path ends in .toml).\n"},
      // The working folder is never searched: a name is no file's.
      {"report", "zrw: No report is named 'report': zrw looked in " + searched +
                     " ('zrw list' lists the reports found; a definition's path ends in .toml).\n"},
  };
  for (const auto& each : cases) {
    const ZrwRun run = Zrw({"print", each.name});
    EXPECT_EQ(run.status, 2) << each.name;
    // Equality, not a substring: nothing else may reach standard error.
    EXPECT_EQ(run.err, each.error);
    EXPECT_EQ(run.out, "");
  }
  // Another command and a Portuguese locale: the lookup's message is shared by print and check,
  // and is translated.
  EXPECT_THAT(Zrw({"check", "tipicp"}, "pt_BR.UTF-8").err,
              HasSubstr("zrw: Nenhum relatório se chama 'tipicp'; você quis dizer 'tipico'?"));
}

TEST_F(ReportsByNameTest, TheConfiguredDatabaseStandsForTheDefinitionsAndTheCommandLineWins) {
  // The definition names a database that does not exist, so the run below can succeed only if the
  // configured one takes its place.
  WriteFile(folder_ / "elsewhere.toml",
            Edited(ReadFile(folder_ / "report.toml"), "db.sqlite", "absent.sqlite"));
  Configure("database = \"../../db.sqlite\"\n");
  const ZrwRun configured = Zrw({"print", "elsewhere.toml", "-q"});
  EXPECT_EQ(configured.status, 0) << configured.err;
  EXPECT_EQ(configured.out, Zrw({"print", "report.toml", "-q"}).out);
  // Here the definition and the configuration both lead to db.sqlite and the option alone names
  // the absent file, so the failure shows that the option won.
  const ZrwRun given = Zrw({"print", "report.toml", "-q", "--db", "absent.sqlite"});
  EXPECT_EQ(given.status, 1);
  EXPECT_THAT(given.err, HasSubstr("absent.sqlite"));
}

TEST_F(ReportsByNameTest, ConfigShowsEachValueWithWhereItCameFrom) {
  Configure(
      "database = \"postgresql://folha@db.example.com/folha\"\nreport_folders = [\"~/relatorios\", "
      "\"/srv/r\"]\n");
  // Found from the binary's place: bin/zrw gives bin/../etc/zrw/zrw.toml, normalized to
  // etc/zrw/zrw.toml. The normalization works on the text alone, so the file need not exist, and
  // the output expects it not to.
  const std::string system =
      (std::filesystem::path(ZRW_BINARY).parent_path() / "../etc/zrw/zrw.toml").lexically_normal().string();
  const std::string user = ConfigurationFile().string();
  // The configured '~/relatorios' is shown expanded, so the expected text needs the home folder.
  // The assertion keeps a null pointer from reaching the path below.
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const ZrwRun run = Zrw({"config"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "# The files read, a later one's value winning over an earlier one's (and an option over both):\n"
            "#   " +
                system +
                " (not there)\n"
                "#   " +
                user +
                "\n"
                "database = 'postgresql://folha@db.example.com/folha'  # from " +
                user +
                "\n"
                "report_folders = [ '" +
                (std::filesystem::path(home) / "relatorios").string() + "', '/srv/r' ]  # from " + user +
                "\n"
                "# and after them the examples installed with zrw: " +
                ExamplesBesideZrw().string() +
                "\n"
                "\n[serve]\n"
                "listen = '127.0.0.1:8321'  # zrw's default\n");
  // The database and folders configured above are gone with the old text, so both must now be
  // reported as not configured.
  Configure("[serve]\nlisten = \"0.0.0.0:9000\"\n");
  const ZrwRun listen = Zrw({"config"});
  EXPECT_THAT(listen.out, HasSubstr("# database: none configured; each report runs on its definition's\n"
                                    "# report_folders: none configured\n"));
  EXPECT_THAT(listen.out, HasSubstr("listen = '0.0.0.0:9000'  # from " + user + "\n"));
}

TEST_F(ReportsByNameTest, ABadConfigurationIsRefusedNamingTheFileAndTheKey) {
  const std::string file = ConfigurationFile().string();
  // Shared by the two places where a location can carry a password: after the user's name, and as
  // a parameter of the query part.
  const std::string passwordAdvice =
      "'database' holds a password, which never belongs in a configuration file: keep it in ~/.pgpass, or "
      "name a "
      "service of ~/.pg_service.conf in the location (docs/postgresql.md).\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"databse = \"x.sqlite\"\n",
       ":1: 'databse' is no key of zrw's configuration; did you mean 'database'? The keys are database, "
       "report_folders, serve.listen.\n"},
      {"\n[serve]\nport = 8000\n",
       ":3: 'serve.port' is no key of zrw's configuration; the keys are database, report_folders, "
       "serve.listen.\n"},
      {"database = \"postgresql://folha:segredo@db/folha\"\n", ":1: " + passwordAdvice},
      {"database = \"postgresql://folha@db/folha?sslmode=require&password=segredo\"\n",
       ":1: " + passwordAdvice},
      {"database = 7\n", ":1: 'database' must be a text.\n"},
      {"database = \"\"\n", ":1: 'database' must not be empty.\n"},
      {"report_folders = \"/srv\"\n",
       ":1: 'report_folders' must be a list of folders, [\"~/relatorios\"].\n"},
      {"report_folders = [1]\n", ":1: 'report_folders' must be a text.\n"},
      {"serve = 1\n", ":1: 'serve' must be a table ([serve]).\n"},
      {"database = \n", ":1: cannot read zrw's configuration: "},
  };
  for (const auto& each : cases) {
    Configure(each.text);
    // Both commands read the configuration, so both must refuse it in the same words.
    for (const char* command : {"config", "list"}) {
      const ZrwRun run = Zrw({command});
      EXPECT_EQ(run.status, 2) << each.text;
      // Compares up to the first line end. The last case has none, so find gives npos and substr
      // keeps the whole text, a prefix that the parser's own reason follows.
      EXPECT_THAT(run.err,
                  ::testing::StartsWith("zrw: " + file + each.error.substr(0, each.error.find('\n'))));
      // The refusal must not repeat the password it complains about.
      EXPECT_THAT(run.err, Not(HasSubstr("segredo")));
    }
  }
  // A command that reads no configuration is not stopped by it.
  EXPECT_EQ(Zrw({"inspect", "velmaro"}).status, 0);
}

}  // namespace
}  // namespace zrw::app::testing
