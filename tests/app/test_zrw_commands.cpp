// The command line of zrw: help for every command, exit statuses and messages of bad usage, bad
// definitions and failed runs (in English and, with the system's reasons, in Portuguese), `zrw inspect`
// and `zrw demo-db`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <utility>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using ZrwCommandsTest = TypicalRoadTest;

TEST_F(ZrwCommandsTest, EveryCommandHasItsHelp) {
  for (const char* command : {"print", "params", "inspect", "demo-db"}) {
    const ZrwRun run = Zrw({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_THAT(run.out, HasSubstr(std::string("Usage: zrw ") + command)) << command;
  }
  const ZrwRun print = Zrw({"print", "--help"});
  for (const char* option :
       {"--db", "--param", "--format", "--output", "--trace", "--stop-at", "--section-false"}) {
    EXPECT_THAT(print.out, HasSubstr(option));
  }
  EXPECT_THAT(print.out, HasSubstr("'zrw params REPORT.toml' lists the parameters"));
  // The defaults said are those in effect: a definition's statement_timeout stands before zrw's own.
  EXPECT_THAT(print.out, HasSubstr("--statement-timeout SECONDS Seconds each of the report's queries may take "
                                   "(default: the definition's statement_timeout, else 300; 0: no limit)."));
  EXPECT_THAT(print.out, HasSubstr("--trace FILE "));
  EXPECT_EQ(Zrw({"--help"}).status, 0);
}

TEST_F(ZrwCommandsTest, PrintsHelpListsTheTestSwitchesApartAfterTheEverydayOptions) {
  for (const auto& [language, heading] : {std::pair{"C", "\n\nTest switches:\n"}, {"pt_BR.UTF-8", "\n\nChaves de teste:\n"}}) {
    const std::string help = Zrw({"print", "--help"}, language).out;
    const auto switches = help.find(heading);
    ASSERT_NE(switches, std::string::npos) << language << help;
    for (const char* everyday : {"--db ", "--format ", "--output ", "--check ", "--quiet "}) {
      EXPECT_LT(help.find(everyday), switches) << everyday;
    }
    EXPECT_GT(help.find("--stop-at K "), switches);
    EXPECT_GT(help.find("--section-false N=K "), switches);
  }
}

TEST_F(ZrwCommandsTest, VersionIsTheProjectsOnStandardOutput) {
  const ZrwRun run = Zrw({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, ::testing::MatchesRegex("zrw [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(run.err, "");
}

// `zrw help [COMMAND]`, `zrw version` and `zrw -V` as many tools take them: the same as the options.
TEST_F(ZrwCommandsTest, HelpAndVersionCommandsAreTheirOptions) {
  const struct {
    std::vector<std::string> alias;
    std::vector<std::string> option;
  } cases[] = {
      {{"help"}, {"--help"}},
      {{"help", "print"}, {"print", "--help"}},
      {{"help", "demo-db"}, {"demo-db", "--help"}},
      {{"version"}, {"--version"}},
      {{"-V"}, {"--version"}},
      {{"help", "prnt"}, {"prnt", "--help"}},
  };
  for (const auto& each : cases) {
    const ZrwRun alias = Zrw(each.alias);
    const ZrwRun option = Zrw(each.option);
    EXPECT_EQ(alias.status, option.status) << each.alias.back();
    EXPECT_EQ(alias.out, option.out) << each.alias.back();
    EXPECT_EQ(alias.err, option.err) << each.alias.back();
  }
  EXPECT_THAT(Zrw({"help", "print"}).out, StartsWith("Run a report definition"));
  EXPECT_EQ(Zrw({"help", "prnt"}).err,
            "zrw: 'prnt' is not a zrw command; did you mean 'print'? The commands are print, check, params, list, "
            "inspect, demo-db, serve, new, config.\n");
}

TEST_F(ZrwCommandsTest, ParamsListsTheExamplesParametersWithTypesLabelsAndValues) {
  const ZrwRun run = Zrw({"params", Example("provisao-ferias/report.toml").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> headings;
  for (const std::string& line : Lines(run.out)) {
    if (line.starts_with("p")) headings.push_back(line);
  }
  EXPECT_THAT(headings, ::testing::ElementsAre("pCompet - Competência", "pQuebra - Quebra dos totais",
                                               "pQuebraPagina - Quebra de página", "pTipo - Tipo do relatório",
                                               "poStepFuncionario - Ordem dos funcionários"));
  EXPECT_THAT(run.out, HasSubstr("pCompet - Competência\n  type:     month (a month as mm/yyyy)\n  default:  11/2026\n"));
  EXPECT_THAT(run.out, HasSubstr("  type:     choice\n  default:  1\n  values:   1  empresa, filial, organograma,"));
  EXPECT_THAT(run.out, HasSubstr("\n            2  empresa, local contábil, outra empresa e centro de custo\n"));
}

TEST_F(ZrwCommandsTest, ParamsOfAShortFormDefinitionListsTextsWithTheirDefaults) {
  const ZrwRun run = Zrw({"params", "report.toml"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("pCompet\n  type:     text\n  default:  15/11/2026\n"));
  const ZrwRun none = Zrw({"params", "absent.toml"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "zrw: absent.toml: cannot read the report definition: no such file.\n");
}

struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  std::string message;               // the start of standard error
  const char* definition = nullptr;  // written to bad.toml when given
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.what; }

class ZrwFailures : public ZrwCommandsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZrwFailures, EndWithStatusAndMessage) {
  if (GetParam().definition != nullptr) WriteFile(folder_ / "bad.toml", GetParam().definition);
  const ZrwRun run = Zrw(GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_THAT(run.err, StartsWith(GetParam().message));
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "trace.jsonl")) << "the module ran";
}

const char* const kMissingModule =
    "module = \"nenhum\"\ndatabase = \"db.sqlite\"\nquery = \"select * from Linhas\"\n";

const char* const kUnknownColumn = R"(module = "velmaro"
database = "db.sqlite"
query = "select * from Linhas"
[sections]
8 = "{row.NomeFunc}"
9 = "{row.NomeFuncionario} {T1}"
)";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ZrwFailures,
    ::testing::Values(
        FailureCase{"NoCommand",
                    {},
                    2,
                    "zrw: give a command: print, check, params, list, inspect, demo-db, serve, new, config ('zrw --help' "
                    "tells what each does).\n"},
        FailureCase{"UnknownOption",
                    {"print", "report.toml", "--bogus"},
                    2,
                    "zrw: --bogus was not expected: 'zrw print --help' lists the options and arguments.\n"},
        FailureCase{"UnknownFormat",
                    {"print", "report.toml", "--format", "docx"},
                    2,
                    "zrw: --format docx: give one of csv,html,none,pdf,text,xlsx.\n"},
        FailureCase{"PdfWithoutFile",
                    {"print", "report.toml", "--format", "pdf"},
                    2,
                    "zrw: --format pdf needs an output file: give -o FILE.\n"},
        FailureCase{"NoneWithFile",
                    {"print", "report.toml", "--format", "none", "-o", "x"},
                    2,
                    "zrw: --format none writes no output: leave out -o.\n"},
        FailureCase{"FormatContradictingTheExtension",
                    {"print", "report.toml", "--format", "text", "-o", "x.pdf"},
                    2,
                    "zrw: --format text contradicts the output file 'x.pdf', whose extension '.pdf' is that of pdf: "
                    "leave out --format to write pdf, or give -o a file ending in .txt.\n"},
        FailureCase{"ExtensionOfNoFormat",
                    {"print", "report.toml", "-o", "x.docx"},
                    2,
                    "zrw: The output file 'x.docx' ends in '.docx', which is no format's extension: give it one of "
                    ".txt, .pdf, .xlsx, .html, .htm or .csv, or choose the format with --format.\n"},
        FailureCase{
            "ParameterWithoutValue",
            {"print", "report.toml", "--param", "pTipo"},
            2,
            "zrw: --param 'pTipo' is not NAME=VALUE: type the parameter's name, '=' and the value.\n"},
        FailureCase{"BadSectionFalse",
                    {"print", "report.toml", "--section-false", "14"},
                    2,
                    "zrw: --section-false '14' is not N=K or N=always (a section number and a number of calls, "
                    "both from 1); type, for example, --section-false 8=1.\n"},
        FailureCase{"MissingDefinition",
                    {"print", "absent.toml"},
                    2,
                    "zrw: absent.toml: cannot read the report definition: no such file.\n"},
        FailureCase{"InvalidDefinition",
                    {"print", "bad.toml", "--trace", "trace.jsonl"},
                    2,
                    "zrw: bad.toml:2: 'query' must be a text.\n",
                    "module = \"velmaro\"\nquery = 7\n"},
        FailureCase{"MalformedTemplate",
                    {"print", "bad.toml"},
                    2,
                    "zrw: bad.toml:4: template 'sections.8': invalid alignment ':>' (expected <W, >W or ^W, or "
                    "<W.P to cut to P characters) at column 1.\n",
                    "module = \"velmaro\"\nquery = \"q\"\n[sections]\n8 = \"{T1:>}\"\n"},
        FailureCase{"NoDatabase",
                    {"print", "bad.toml"},
                    2,
                    "zrw: bad.toml: the definition names no database: give 'database' in it or --db FILE.\n",
                    "module = \"velmaro\"\nquery = \"q\"\n"},
        FailureCase{"BadDatabasePath",
                    {"print", "report.toml", "--db", "absent.sqlite", "--trace", "trace.jsonl"},
                    1,
                    "zrw: Cannot open the database 'absent.sqlite': "},
        FailureCase{"MissingModule",
                    {"print", "bad.toml", "--trace", "trace.jsonl"},
                    1,
                    "zrw: Cannot load the module '",
                    kMissingModule},
        FailureCase{"BadQuery",
                    {"print", "bad.toml", "--trace", "trace.jsonl"},
                    1,
                    "zrw: ",
                    "module = \"velmaro\"\ndatabase = \"db.sqlite\"\nquery = \"select * from Ausente\"\n"},
        FailureCase{"UnknownColumnBeforeModule",
                    {"print", "bad.toml", "--trace", "trace.jsonl"},
                    1,
                    "zrw: bad.toml:6: the section 9 shows the column 'NomeFuncionario', which the report's "
                    "query does not "
                    "return.\n",
                    kUnknownColumn},
        FailureCase{
            "InspectMissingModule", {"inspect", "./libnenhum.so"}, 1, "zrw: Cannot load the module '"},
        FailureCase{"DemoDbWithoutFile",
                    {"demo-db", "provisao-ferias"},
                    2,
                    "zrw: --output is missing: 'zrw demo-db --help' says what to give.\n"},
        FailureCase{"DemoDbWithoutExample",
                    {"demo-db", "-o", "x.sqlite"},
                    2,
                    "zrw: example is missing: 'zrw demo-db --help' says what to give.\n"},
        FailureCase{"DemoDbUnknownExample",
                    {"demo-db", "folha", "-o", "x.sqlite"},
                    2,
                    "zrw: example folha: give one of provisao-ferias.\n"},
        FailureCase{"DemoDbNoRows",
                    {"demo-db", "provisao-ferias", "-o", "x.sqlite", "--rows", "0"},
                    2,
                    "zrw: --rows 0: give a number from 1 to 100000000.\n"},
        // libpq quotes the password it cannot decode.
        FailureCase{
            "DemoDbPasswordNotShown",
            {"demo-db", "provisao-ferias", "-o", "postgresql://zrw:the-secret%zz@127.0.0.1:1/folha", "-q"},
            1,
            "zrw: Cannot connect to the PostgreSQL database 'postgresql://zrw:***@127.0.0.1:1/folha': "
            "invalid percent-encoded token: \"***\".\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Under pt_BR every sentence of a failure is Portuguese, the system's reason too, accents kept.
TEST_F(ZrwCommandsTest, FailuresAreToldInPortuguese) {
  WriteFile(folder_ / "bad.toml",
            "module = \"velmaro\"\ndatabase = \"db.sqlite\"\nstatement_timeout = -1\nquery = \"q\"\n");
  const ZrwRunHooks smallFiles{.beforeExec =
                                   [] {
                                     const rlimit limit{64 * 1024, 64 * 1024};
                                     setrlimit(RLIMIT_FSIZE, &limit);
                                   },
                               .whileRunning = {}};
  struct Case {
    std::vector<std::string> arguments;
    ZrwRunHooks hooks;
    int status;
    std::string message;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {{"print", "bad.toml"},
       {},
       2,
       "zrw: bad.toml:3: 'statement_timeout' deve ser um número inteiro de segundos de 0 (sem limite) a 86400.\n"},
      {{"print", "report.toml", "--format", "none", "--trace", "/dev/full"},
       {},
       1,
       "zrw: Não foi possível gravar o arquivo de rastreamento '/dev/full': Não há espaço disponível no "
       "dispositivo.\n"},
      {{"demo-db", "provisao-ferias", "-o", "big.sqlite", "--rows", "5000", "-q"},
       smallFiles,
       1,
       "zrw: Não foi possível gravar o banco de dados 'big.sqlite': "},
      {{"demo-db", "provisao-ferias", "-o", "postgresql://zrw@127.0.0.1:1/folha", "--rows", "1", "-q"},
       {},
       1,
       "zrw: Não foi possível conectar ao banco de dados PostgreSQL 'postgresql://zrw@127.0.0.1:1/folha': "
       "connection to server at \"127.0.0.1\", port 1 failed: Conexão recusada Is the server"},
  };
  for (const Case& failing : cases) {
    SCOPED_TRACE(failing.arguments.back());
    const ZrwRun run = Zrw(failing.arguments, "pt_BR.UTF-8", failing.hooks);
    EXPECT_EQ(run.status, failing.status);
    EXPECT_THAT(run.err, StartsWith(failing.message));
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "big.sqlite"));
}

TEST_F(ZrwCommandsTest, AMissingModuleIsNamedWithTheReason) {
  WriteFile(folder_ / "bad.toml", kMissingModule);
  const ZrwRun run = Zrw({"print", "bad.toml"});
  EXPECT_THAT(run.err, HasSubstr("libnenhum.so"));
  EXPECT_THAT(run.err, HasSubstr("No such file or directory"));
}

// A file named with its extension is that file in the working folder, not a module name to look up.
TEST_F(ZrwCommandsTest, InspectOfAFileThatIsNoModuleNamesTheFile) {
  WriteFile(folder_ / "README.md", "# not a module\n");
  const ZrwRun run = Zrw({"inspect", "README.md"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("README.md'"));
  EXPECT_THAT(run.err, Not(HasSubstr("libREADME.md.so")));
}

TEST_F(ZrwCommandsTest, InspectShowsTheExportsTheClassAndItsVersao) {
  const ZrwRun run = Zrw({"inspect", "velmaro"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Module:  /.*/libvelmaro\\.so"));
  EXPECT_EQ(lines[1], "Exports: ClassDll, Imprimir");
  EXPECT_EQ(lines[2], "Class:   TVelmaro");
  EXPECT_EQ(lines[3], "Versao:  [versao: 1.0.0.0]");
}

TEST_F(ZrwCommandsTest, InspectOfADefinitionShowsItsModule) {
  const ZrwRun run = Zrw({"inspect", Example("lista-funcionarios/report.toml").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::MatchesRegex("Module:  /.*/liblistafunc\\.so\nExports: ClassDll, Imprimir\n(.|\n)*"));
}

TEST_F(ZrwCommandsTest, DemoDbWritesTheSameDatabaseForTheSameRowsAndSeed) {
  ASSERT_EQ(Zrw({"demo-db", "provisao-ferias", "-o", "a.sqlite", "--rows", "700", "--seed", "5"}).status, 0);
  ASSERT_EQ(Zrw({"demo-db", "provisao-ferias", "-o", "b.sqlite", "--rows", "700", "--seed", "5"}).status, 0);
  const ZrwRun other = Zrw({"demo-db", "provisao-ferias", "-o", "c.sqlite", "--rows", "700", "--seed", "6"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err, "") << "a progress bar without a terminal";
  EXPECT_EQ(ReadFile(folder_ / "a.sqlite"), ReadFile(folder_ / "b.sqlite"));
  EXPECT_NE(ReadFile(folder_ / "a.sqlite"), ReadFile(folder_ / "c.sqlite"));
}

TEST_F(ZrwCommandsTest, TheDemoReportRunsOnADemoDatabase) {
  ASSERT_EQ(Zrw({"demo-db", "provisao-ferias", "-o", "demo.sqlite", "--rows", "400"}).status, 0);
  const ZrwRun run = Zrw({"print", Example("provisao-ferias/report.toml").string(), "--db", "demo.sqlite"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, HasSubstr("Total da Empresa Companhia Paulista de Alimentos S.A."));
  EXPECT_THAT(run.out, HasSubstr("Funcionários transferidos de filial/empresa com Rateio Gerencial"));
}

}  // namespace
}  // namespace zrw::app::testing
