// `zrw print` on a PostgreSQL server: the same report on the same data prints byte for byte the same
// text and makes the same calls as on SQLite (the worked example, the demo database under several
// parameters, the cases where the two databases store or compare differently, an empty result), and
// the failures (no server, a refused password, no such table, a write, the timeout, a COPY, a date
// beyond the runtime's years) end with status 1, a message naming the server and nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "app/demo/postgres_copy.h"
#include "tests/app/app_test_support.h"
#include "tests/support/postgres_schema.h"

namespace zrw::app::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using zrw::testing::PostgresSchema;

struct Printed {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> trace;  // without the Locate lines, which the databases need not share
};

class ZrwPostgresTest : public ZrwTest {
 protected:
  Printed Print(const std::string& database, std::vector<std::string> options) {
    std::vector<std::string> arguments{"print", definition_.string(), "--db", database, "--trace", "trace.jsonl"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ZrwRun run = Zrw(arguments);
    return {run.status, run.out, run.err, WithoutLocates(Lines(ReadFile(folder_ / "trace.jsonl")))};
  }

  // Runs the report with `options` on the SQLite file and on the server, and expects the same run.
  void ExpectTheSameOnBoth(const std::vector<std::string>& options) {
    const Printed onSqlite = Print("db.sqlite", options);
    const Printed onServer = Print(schema_.Uri(), options);
    ASSERT_EQ(onSqlite.status, 0) << onSqlite.err;
    EXPECT_EQ(onServer.status, 0) << onServer.err;
    EXPECT_EQ(onServer.err, onSqlite.err);
    EXPECT_EQ(onServer.out, onSqlite.out);
    ASSERT_EQ(onServer.trace.size(), onSqlite.trace.size());
    for (std::size_t i = 0; i < onSqlite.trace.size(); ++i)
      EXPECT_EQ(onServer.trace[i], onSqlite.trace[i]) << "trace line " << i + 1;
  }

  // The example's demo database with `rows` rows, the script `changes` run on it, in both databases.
  void UseDemoDatabase(int rows, const std::filesystem::path& changes = {}) {
    definition_ = Example("provisao-ferias/report.toml");
    folder_.AddDemoDatabase("db.sqlite", rows);
    if (!changes.empty()) BuildDatabase(changes, folder_ / "db.sqlite");
    CopySqliteToPostgres(folder_ / "db.sqlite", schema_.Uri(), {});
  }

  // Runs zrw with `arguments` and then the schema's location, its backend halted (as by kill -STOP)
  // once it runs a statement like `statement`, while zrw lives, and let go after; the test fails when
  // no backend was halted.
  ZrwRun RunWithBackendHalted(std::vector<std::string> arguments, const std::string& statement) {
    const std::string name = "zrw_halted_" + std::to_string(getpid());
    arguments.push_back(schema_.Uri() + "&application_name=" + name);
    std::string backend;
    const ZrwRunHooks hooks{{}, [&](pid_t zrw) {
                              while (backend.empty() && !ReadFile("/proc/" + std::to_string(zrw) + "/cmdline").empty()) {
                                backend = schema_.Value("select pid from pg_stat_activity where application_name = '" +
                                                        name + "' and state = 'active' and query like '" + statement +
                                                        "'");
                              }
                              if (!backend.empty()) kill(std::stoi(backend), SIGSTOP);
                            }};
    const ZrwRun run = Zrw(arguments, "C", hooks);
    if (!backend.empty()) kill(std::stoi(backend), SIGCONT);
    EXPECT_FALSE(backend.empty()) << run.err;
    return run;
  }

  PostgresSchema schema_;
  std::filesystem::path definition_;
};

TEST_F(ZrwPostgresTest, TheWorkedExampleRunsTheSameAndGivesItsExpectedTrace) {
  definition_ = SharedTestData("typical-road/report.toml");
  BuildDatabase(SharedTestData("typical-road/db.sql"), folder_ / "db.sqlite");
  // The example orders its rows by SQLite's row ids: the copy keeps them in a column of that name.
  CopySqliteToPostgres(folder_ / "db.sqlite", schema_.Uri(), {true, {}});
  ExpectTheSameOnBoth({});
  EXPECT_EQ(Print(schema_.Uri(), {"--format", "none"}).trace,
            WithoutLocates(Lines(ReadFile(SharedTestData("typical-road/expected-trace.jsonl")))));
}

TEST_F(ZrwPostgresTest, TheDemoDatabaseRunsTheSameUnderEachBreakAndPageBreak) {
  UseDemoDatabase(1500);
  for (const char* breaks : {"1", "2"}) {
    for (const char* pageBreak : {"1", "2", "3", "4", "5"}) {
      SCOPED_TRACE(std::string("pQuebra ") + breaks + ", pQuebraPagina " + pageBreak);
      ExpectTheSameOnBoth({"--param", std::string("pQuebra=") + breaks, "--param",
                           std::string("pQuebraPagina=") + pageBreak});
    }
  }
  ExpectTheSameOnBoth({"--param", "poStepFuncionario=1", "--param", "pTipo=0"});
}

TEST_F(ZrwPostgresTest, DecimalsQuotesNullsAndTheMonthsLastMomentRunTheSame) {
  UseDemoDatabase(60, TestData("edge-cases/changes.sql"));
  ExpectTheSameOnBoth({});
  ExpectTheSameOnBoth({"--param", "pQuebra=2"});
  const Printed printed = Print(schema_.Uri(), {});
  EXPECT_THAT(printed.out, AllOf(HasSubstr("D'Ávila: \"Zé\" :pCompet"), HasSubstr("O'Neil: -- não é comentário")));
}

TEST_F(ZrwPostgresTest, TheDeclaredFiguresReconcileOnTheServerAsOnTheFile) {
  UseDemoDatabase(600);
  for (const char* breaks : {"1", "2"}) {
    const std::vector<std::string> arguments{"check", definition_.string(), "--param",
                                             std::string("pQuebra=") + breaks, "-q"};
    std::vector<std::string> onFile = arguments;
    onFile.insert(onFile.end(), {"--db", "db.sqlite"});
    std::vector<std::string> onServer = arguments;
    onServer.insert(onServer.end(), {"--db", schema_.Uri()});
    const ZrwRun file = Zrw(onFile);
    const ZrwRun server = Zrw(onServer);
    EXPECT_EQ(file.status, 0) << file.out << file.err;
    EXPECT_EQ(server.status, 0) << server.out << server.err;
    EXPECT_THAT(server.out, HasSubstr("prints checked: all equal."));
    EXPECT_EQ(server.out, file.out);
  }
}

// Another session committing changes to every amount while the figures are read: the report's rows
// and every aggregate read one snapshot of the server, so what the page shows reconciles.
TEST_F(ZrwPostgresTest, AConcurrentCommitNeverShowsAsDifferingFigures) {
  UseDemoDatabase(600);
  const CommittingLoop writer([this] {
    schema_.Exec("UPDATE ProvisaoFerias SET AJUSTEREMUNERACAO = AJUSTEREMUNERACAO + 1, VALORSAL = VALORSAL + 1");
  });
  for (int round = 0; round < 6; ++round) {
    const ZrwRun check = Zrw({"check", definition_.string(), "--db", schema_.Uri(), "-q"});
    EXPECT_EQ(check.status, 0) << check.out.substr(0, 300) << check.err;
    EXPECT_THAT(check.out.substr(0, 300), HasSubstr("prints checked: all equal."));
    const ZrwRun print = Zrw({"print", definition_.string(), "--db", schema_.Uri(), "-q", "--check", "--format",
                              "none", "--param", "pQuebra=2"});
    EXPECT_EQ(print.status, 0) << print.err.substr(0, 300);
    EXPECT_THAT(print.err.substr(0, 300), HasSubstr("prints checked: all equal."));
  }
  EXPECT_GT(writer.Commits(), 8);
}

TEST_F(ZrwPostgresTest, AMonthWithoutRowsRunsTheSame) {
  UseDemoDatabase(60);
  ExpectTheSameOnBoth({"--param", "pCompet=10/2026"});
  EXPECT_THAT(Print(schema_.Uri(), {"--param", "pCompet=10/2026"}).err, HasSubstr("10/2026"));
}

TEST_F(ZrwPostgresTest, ADemoDatabaseWrittenOnTheServerGivesTheReportOfTheFile) {
  definition_ = Example("provisao-ferias/report.toml");
  folder_.AddDemoDatabase("db.sqlite", 400);
  const ZrwRun written = Zrw({"demo-db", "provisao-ferias", "-o", schema_.Uri(), "--rows", "400", "-q"});
  ASSERT_EQ(written.status, 0) << written.err;
  ExpectTheSameOnBoth({});
  // Writing again over the same tables is refused, in the user's language, and what is there stays.
  const ZrwRun again = Zrw({"demo-db", "provisao-ferias", "-o", schema_.Uri(), "--rows", "10", "-q"}, "pt_BR.UTF-8");
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, AllOf(StartsWith("zrw: Não foi possível gravar no banco de dados PostgreSQL '"),
                               HasSubstr("already exists"), Not(HasSubstr("\\x0a"))));
  ExpectTheSameOnBoth({});
  // A password in the URI is masked in what zrw says.
  const std::string socket = zrw::testing::TestServerSocket();
  const ZrwRun refused =
      Zrw({"demo-db", "provisao-ferias", "-o", "postgresql://zrw_password:not-the-secret@/zrw_test?host=" + socket, "-q"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, AllOf(HasSubstr("'postgresql://zrw_password:***@/zrw_test?host=" + socket + "'"),
                                 HasSubstr("password authentication failed"), Not(HasSubstr("not-the-secret"))));
}

TEST_F(ZrwPostgresTest, FailuresEndWithStatusOneNamingTheServerAndWriteNothing) {
  UseDemoDatabase(60);
  const std::string socket = zrw::testing::TestServerSocket();
  WriteFile(folder_ / "missing.toml", "module = \"velmaro\"\nquery = \"select * from Ausente\"\n");
  WriteFile(folder_ / "writes.toml",
            "module = \"velmaro\"\nquery = \"with x as (delete from ProvisaoFerias returning *) select * from x\"\n");
  WriteFile(folder_ / "slow.toml",
            "module = \"velmaro\"\nstatement_timeout = 1\nquery = \"select *, pg_sleep(0.1)::text as pausa from ProvisaoFerias\"\n");
  // The tests' role is the server's superuser, who may have the server run a program or write a file.
  const std::string written = "/tmp/zrw-copy-" + std::to_string(getpid());
  const std::vector<std::pair<std::string, std::string>> copies = {
      {"copy-out.toml", "copy ProvisaoFerias to stdout"},
      {"copy-in.toml", "COPY ProvisaoFerias FROM STDIN"},
      {"copy-program.toml", "/* a note */ (Copy (select 1) to program 'touch " + written + "')"},
      {"copy-file.toml", "copy (select 1) to '" + written + "'"},
      {"do-copy.toml", "do $$ begin execute 'copy (select 1) to program ''touch " + written + "'''; end $$"},
  };
  // The server's dates reach years that the runtime's do not.
  WriteFile(folder_ / "far-date.toml",
            "module = \"velmaro\"\nquery = \"select p.*, date '65536-01-01' as DataFutura from ProvisaoFerias p\"\n");
  WriteFile(folder_ / "far-time.toml",
            "module = \"velmaro\"\nquery = \"select p.*, timestamp '32768-01-01 10:00' as Hora from ProvisaoFerias p\"\n");
  for (const auto& [file, query] : copies) {
    WriteFile(folder_ / file, "module = \"velmaro\"\nquery = \"" + query + "\"\n");
  }
  struct Case {
    std::string definition;
    std::string database;
    std::vector<std::string> options;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Example("provisao-ferias/report.toml").string(), "postgresql://zrw@127.0.0.1:1/folha", {},
       "zrw: Cannot connect to the PostgreSQL server 127.0.0.1:1, database folha: "},
      {Example("provisao-ferias/report.toml").string(),
       "postgresql://zrw_password:not-the-secret@/zrw_test?host=" + socket, {},
       "zrw: Cannot connect to the PostgreSQL server " + socket + ":5432, database zrw_test: "},
      {"missing.toml", schema_.Uri(), {}, "zrw: The query failed on the PostgreSQL server " + socket + ":5432, "},
      {"writes.toml", schema_.Uri(), {}, "zrw: The query failed on the PostgreSQL server " + socket + ":5432, "},
      {"slow.toml", schema_.Uri(), {}, "zrw: The query passed the time limit of 1 s on the PostgreSQL server "},
      {"missing.toml", schema_.Uri(), {"--statement-timeout=-1"}, "zrw: --statement-timeout"},
      {"far-date.toml", schema_.Uri(), {}, "zrw: Value '65536-01-01' does not fit the field datafutura of type date."},
      {"far-time.toml", schema_.Uri(), {}, "zrw: Value '32768-01-01 10:00:00' does not fit the field hora of type date and time."},
      {"copy-out.toml", schema_.Uri(), {}, "zrw: The command 'copy' is not run on the PostgreSQL server " + socket},
      {"copy-in.toml", schema_.Uri(), {}, "zrw: The command 'COPY' is not run on the PostgreSQL server " + socket},
      {"copy-program.toml", schema_.Uri(), {}, "zrw: The command 'Copy' is not run on the PostgreSQL server "},
      {"copy-file.toml", schema_.Uri(), {}, "zrw: The command 'copy' is not run on the PostgreSQL server "},
      {"do-copy.toml", schema_.Uri(), {}, "zrw: The command 'do' is not run on the PostgreSQL server "},
  };
  for (const Case& failing : cases) {
    SCOPED_TRACE(failing.definition + " on " + failing.database);
    std::vector<std::string> arguments{"print", failing.definition, "--db", failing.database, "-o", "out.txt"};
    arguments.insert(arguments.end(), failing.options.begin(), failing.options.end());
    const ZrwRun run = Zrw(arguments);
    EXPECT_EQ(run.status, failing.options.empty() ? 1 : 2);
    EXPECT_THAT(run.err, AllOf(StartsWith(failing.message), Not(HasSubstr("not-the-secret"))));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.txt"));
  }
  // The statement that would have deleted the rows ran in a READ ONLY transaction; no COPY ran.
  ExpectTheSameOnBoth({});
  EXPECT_FALSE(std::filesystem::exists(written));
  std::filesystem::remove(written);
}

TEST_F(ZrwPostgresTest, APasswordNeverShowsWhateverFormTheLocationTakes) {
  const std::string socket = zrw::testing::TestServerSocket();
  const std::string definition = Example("provisao-ferias/report.toml").string();
  // Pieces of passwords that no message may show; the password role's own is "zrw-secret".
  const std::vector<std::string> pieces = {"QX7", "JK9", "VW5", "zrw-secret"};
  struct Case {
    std::string location;
    std::string message;  // how what zrw says starts
  };
  const std::string refused = "zrw: Não foi possível conectar ao servidor PostgreSQL " + socket + ":5432, banco de dados zrw_test: ";
  const std::string misread = "' tem '@' no servidor, na porta ou no banco de dados: o libpq leria ali parte da senha.";
  const std::vector<Case> cases = {
      {"PostgreSQL://zrw_password:QX7JK9@/zrw_test?host=" + socket, refused},
      {"POSTGRES://zrw_password:QX7JK9@/zrw_test?host=" + socket, refused},
      {" \tpostgresql://zrw_password:QX7JK9@/zrw_test?host=" + socket, refused},
      {"postgresql:///zrw_test?host=" + socket + "&user=zrw_password&password=QX7%20JK9", refused},
      {"postgresql:///zrw_test?host=" + socket + "&password=QX7&JK9&user=zrw_password",
       "zrw: Não foi possível conectar ao servidor PostgreSQL "},
      {"postgresql://zrw_password:QX7@JK9@/zrw_test?host=" + socket,
       "zrw: A localização 'postgresql://zrw_password:***@/zrw_test?host=" + socket + misread},
      {"postgresql://zrw_password:QX7/JK9@/zrw_test?host=" + socket,
       "zrw: A localização 'postgresql://zrw_password:***@/zrw_test?host=" + socket + misread},
      {"postgresql://zrw_password:QX7/JK9@db9/zrw_test", "zrw: A localização 'postgresql://zrw_password:***@db9/"},
      {"postgresql://zrw_password:QX7@JK9@db9/zrw_test", "zrw: A localização 'postgresql://zrw_password:***@db9/"},
      {"postgresql://zrw_password:QX7:JK9%zz@/zrw_test?host=" + socket, "zrw: Não foi possível conectar ao servidor PostgreSQL "},
      // libpq's key-value form is no location of a server: a SQLite file's name, whose password stays hidden.
      {"host=" + socket + " dbname=zrw_test user=zrw_password password='QX7 JK9'",
       "zrw: Não foi possível abrir o banco de dados 'host=" + socket + " dbname=zrw_test user=zrw_password password=***'"},
  };
  for (const Case& location : cases) {
    SCOPED_TRACE(location.location);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"print", definition, "--db", location.location, "-q"},
          std::vector<std::string>{"print", definition, "--db=" + location.location, "-q"}}) {
      const ZrwRun run = Zrw(arguments, "pt_BR.UTF-8");
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(run.err, StartsWith(location.message));
      for (const std::string& piece : pieces) EXPECT_THAT(run.err, Not(HasSubstr(piece)));
    }
  }
  // The right password, in the process's arguments only until zrw has read it.
  WriteFile(folder_ / "sleeps.toml", "module = \"velmaro\"\nquery = \"select pg_sleep(1)::text as pausa\"\n");
  std::string shown;
  const ZrwRunHooks hooks{{}, [&shown](pid_t zrw) {
                            // What every user of the machine sees, once zrw has blanked it; an empty
                            // text when zrw has ended.
                            do shown = ReadFile("/proc/" + std::to_string(zrw) + "/cmdline");
                            while (!shown.empty() && shown.find("zrw-secret") != std::string::npos);
                          }};
  const ZrwRun run = Zrw(
      {"print", "sleeps.toml", "-q", "--db", "postgresql://zrw_password:zrw-secret@/zrw_test?host=" + socket},
      "C", hooks);
  EXPECT_THAT(shown, HasSubstr("postgresql://zrw_password:**********@/zrw_test"));
  EXPECT_THAT(run.err, Not(HasSubstr("zrw-secret")));
}

// A backend that stops answering (as under kill -STOP) cannot end the query at its timeout: zrw
// cancels it itself, gives the connection up when even the cancel goes unanswered, and ends.
TEST_F(ZrwPostgresTest, AServerThatStopsAnsweringEndsTheRunSoonAfterTheTimeout) {
  WriteFile(folder_ / "sleeps.toml", "module = \"velmaro\"\nquery = \"select pg_sleep(60)::text as pausa\"\n");
  const ZrwRun run =
      RunWithBackendHalted({"print", "sleeps.toml", "-q", "--statement-timeout", "3", "--db"}, "%pausa%");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, AllOf(StartsWith("zrw: The query passed the time limit of 3 s on the PostgreSQL server "),
                             HasSubstr("which did not answer even the cancel: the connection was closed.")));
}

// The demo data's copy waits for the server no longer than its timeout either: a backend halted
// during the COPY is cancelled, then given up, and no table is left on the server.
TEST_F(ZrwPostgresTest, ADemoCopyToAServerThatStopsAnsweringEndsSoonAfterTheTimeout) {
  const ZrwRun run = RunWithBackendHalted(
      {"demo-db", "provisao-ferias", "-q", "--rows", "300000", "--statement-timeout", "3", "-o"}, "COPY%");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, AllOf(StartsWith("zrw: The PostgreSQL database 'postgresql:///zrw_test?"),
                             HasSubstr("' did not answer for 3 s: the demo data were not written.")));
  EXPECT_EQ(schema_.Value("select count(*) from information_schema.tables where table_schema = '" + schema_.Name() + "'"),
            "0");
}

}  // namespace
}  // namespace zrw::app::testing
