// Mistakes an operator makes on the command line of `zrw print`, through the built zrw on the example
// report and a tiny database: each ends with exit status 2 and one message that names what was typed
// and says what to type instead, in English (LANG=C) and in Portuguese (LANG=pt_BR.UTF-8), before
// anything runs: nothing on standard output, no report, no trace, no other file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

// Runs zrw once per row of a table and per language, and compares what the run leaves with what
// the row expects. Cases() holds the rows, some of them built by small helpers that put the typed
// value into both messages. For each test, SetUp first fills a folder with the database and a copy
// of the example definition, edited where the row asks for it, and notes the line of its query.
// The test body then joins the command line, runs it in that folder and checks status, both
// streams and file names. Messages are compared whole, so a new wording in zrw needs the same
// change here in both languages.
constexpr const char* kPortuguese = "pt_BR.UTF-8";

// One row of the table. It is an aggregate filled by position, so reordering the fields would
// silently shift texts between them. The last two have defaults, so most rows stop after the
// Portuguese text; a row that sets `command` must write {} for `edit` to reach it.
struct BadUsage {
  // Becomes part of the gtest name through CaseName, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::vector<std::string> arguments;  // "print report.toml --db tiny.sqlite -q" precedes them unless
                                       // `command` replaces the whole line
  std::string english;                 // standard error, after "zrw: "; "{query}" is the query's line
  // The same message for the Portuguese run; "{query}" is replaced in it too.
  std::string portuguese;
  std::pair<std::string, std::string> edit = {};  // a text of report.toml and what replaces it
  bool command = false;
};

// gtest finds this by argument-dependent lookup when it prints a test's parameter, so it must stay
// in the namespace of BadUsage. Without it a failure would show the struct as raw bytes.
void PrintTo(const BadUsage& bad, std::ostream* out) { *out << bad.name; }

// The ending shared by the rows whose message suggests a near parameter name. NameNearNone lists
// the names itself and ends in other words, so it does not use this.
const std::string kList = "('zrw params report.toml' lists the parameters).";
const std::string kLista = "('zrw params report.toml' lista os parâmetros).";
// The value labels stay in Portuguese in the English message as well; between this text and
// kQuebraPt only "or" and "ou" differ.
const std::string kQuebra =
    "1 (empresa, filial, organograma, outra empresa e centro de custo) or 2 (empresa, local contábil, outra "
    "empresa e centro de custo)";
const std::string kQuebraPt =
    "1 (empresa, filial, organograma, outra empresa e centro de custo) ou 2 (empresa, local contábil, outra "
    "empresa e centro de custo)";

// Builds a row for a refused pQuebra. The value goes into the argument, into its echo and between
// quotes: "abc" expects "--param pQuebra=abc: 'abc' is not one of 1 (...) or 2 (...)". The case
// "2.0" shows that a value is refused when it only equals an accepted one as a number.
BadUsage BadQuebra(const char* name, const std::string& value) {
  return {name,
          {"--param", "pQuebra=" + value},
          "--param pQuebra=" + value + ": '" + value + "' is not one of " + kQuebra +
              ". Type, for example, --param pQuebra=1.",
          "--param pQuebra=" + value + ": '" + value + "' não é um destes: " + kQuebraPt +
              ". Digite, por exemplo, --param pQuebra=1."};
}

// Builds a row for a refused pCompet. The same message is expected whether the shape is wrong, as
// in "2026-11" or "11/26", or the shape is right and the month does not exist, as in "13/2026".
BadUsage BadMonth(const char* name, const std::string& value) {
  return {name,
          {"--param", "pCompet=" + value},
          "--param pCompet=" + value + ": '" + value +
              "' is not a month as mm/yyyy. Type, for example, --param pCompet=11/2026.",
          "--param pCompet=" + value + ": '" + value +
              "' não é um mês no formato mm/aaaa. Digite, por exemplo, --param pCompet=11/2026."};
}

// Several rows sit just outside a limit: --stop-at 0 where counting starts at 1,
// --statement-timeout 86401 where 86400 is the largest, --seed -1 where 0 is the smallest. Moving
// such a limit in zrw means moving both the typed value and the message here.
const std::vector<BadUsage>& Cases() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. The strings it joins are defined above it in the same file and are therefore
  // initialized before any call made from below.
  static const std::vector<BadUsage> cases = {
      {"MisspeltName",
       {"--param", "pQuebr=2"},
       "--param pQuebr=2: the report has no parameter 'pQuebr'; did you mean 'pQuebra'? Type --param "
       "pQuebra=2 " +
           kList,
       "--param pQuebr=2: o relatório não tem o parâmetro 'pQuebr'; você quis dizer 'pQuebra'? Digite "
       "--param pQuebra=2 " +
           kLista},
      {"NameInAnotherCase",
       {"--param", "pquebra=2"},
       "--param pquebra=2: the report has no parameter 'pquebra'; did you mean 'pQuebra'? Type --param "
       "pQuebra=2 " +
           kList,
       "--param pquebra=2: o relatório não tem o parâmetro 'pquebra'; você quis dizer 'pQuebra'? Digite "
       "--param pQuebra=2 " +
           kLista},
      {"NameNearNone",
       {"--param", "pNada=1"},
       "--param pNada=1: the report has no parameter 'pNada'; it takes pCompet, pQuebra, pQuebraPagina, "
       "pTipo, "
       "poStepFuncionario ('zrw params report.toml' lists them).",
       "--param pNada=1: o relatório não tem o parâmetro 'pNada'; ele aceita pCompet, pQuebra, "
       "pQuebraPagina, "
       "pTipo, poStepFuncionario ('zrw params report.toml' os lista)."},
      BadQuebra("QuebraText", "abc"),
      BadQuebra("QuebraEmpty", ""),
      BadQuebra("QuebraDecimal", "2.0"),
      {"PageBreakText",
       {"--param", "pQuebraPagina=x"},
       "--param pQuebraPagina=x: 'x' is not one of 0 (nenhuma: a página só termina cheia), 1 (empresa), "
       "2 (filial), 3 (organograma), 4 (outra empresa e centro de custo) or 5 (local contábil). Type, for "
       "example, --param pQuebraPagina=1.",
       "--param pQuebraPagina=x: 'x' não é um destes: 0 (nenhuma: a página só termina cheia), 1 (empresa), "
       "2 (filial), 3 (organograma), 4 (outra empresa e centro de custo) ou 5 (local contábil). Digite, por "
       "exemplo, --param pQuebraPagina=1."},
      BadMonth("MonthAsIso", "2026-11"),
      BadMonth("MonthWithShortYear", "11/26"),
      BadMonth("MonthAsADate", "01/11/2026"),
      BadMonth("MonthThirteen", "13/2026"),
      BadMonth("MonthEmpty", ""),
      {"StopAtZero",
       {"--stop-at", "0"},
       "--stop-at 0: the rows are counted from 1; give, for example, --stop-at 1.",
       "--stop-at 0: as linhas são contadas a partir de 1; informe, por exemplo, --stop-at 1."},
      {"StopAtNegative",
       {"--stop-at", "-3"},
       "--stop-at -3: the rows are counted from 1; give, for example, --stop-at 1.",
       "--stop-at -3: as linhas são contadas a partir de 1; informe, por exemplo, --stop-at 1."},
      {"SectionFalseUndeclared",
       {"--section-false", "99=1"},
       "--section-false 99=...: the definition has no section 99; give one it has: 8, 9, 10, 11, 12, 13, 14, "
       "15.",
       "--section-false 99=...: a definição não tem a seção 99; informe uma que ela tem: 8, 9, 10, 11, 12, "
       "13, "
       "14, 15."},
      {"SectionFalseNoCalls",
       {"--section-false", "8=0"},
       "--section-false '8=0' is not N=K or N=always (a section number and a number of calls, both from 1); "
       "type, for example, --section-false 8=1.",
       "--section-false '8=0' não é N=K nem N=always (um número de seção e um número de chamadas, ambos a "
       "partir de 1); digite, por exemplo, --section-false 8=1."},
      {"MisspeltPlaceholder",
       {},
       "report.toml:{query}: the query uses ':pCompte', which no parameter declares; did you mean "
       "':pCompet'? "
       "Correct the query or declare 'pCompte' under [parameters].",
       "report.toml:{query}: a consulta usa ':pCompte', que nenhum parâmetro declara; você quis dizer "
       "':pCompet'? "
       "Corrija a consulta ou declare 'pCompte' em [parameters].",
       {"substr(:pCompet, 4, 4)", "substr(:pCompte, 4, 4)"}},
      {"MisspeltOption",
       {"--parm", "pTipo=1"},
       "--parm pTipo=1 was not expected; did you mean '--param'? ('zrw print --help' lists the options.)",
       "--parm pTipo=1 não era esperado; você quis dizer '--param'? ('zrw print --help' lista as opções.)"},
      {"NumberOptionNotANumber",
       {"--stop-at", "x"},
       "--stop-at x: 'x' is not a whole number; type, for example, --stop-at 1.",
       "--stop-at x: 'x' não é um número inteiro; digite, por exemplo, --stop-at 1."},
      {"StatementTimeoutOverADay",
       {"--statement-timeout", "86401"},
       "--statement-timeout 86401: give a whole number of seconds from 0 (no limit) to 86400.",
       "--statement-timeout 86401: informe um número inteiro de segundos de 0 (sem limite) a 86400."},
      {"RepeatedOption",
       {"--format", "text", "--format", "pdf"},
       "--format was given 2 times: give it once ('zrw print --help' lists the options).",
       "--format foi informado 2 vezes: informe-o uma só vez ('zrw print --help' lista as opções)."},
      {"NumberOptionTooLarge",
       {"--stop-at", "99999999999"},
       "--stop-at 99999999999: the number is out of range; type, for example, --stop-at 1.",
       "--stop-at 99999999999: o número está fora do intervalo aceito; digite, por exemplo, --stop-at 1."},
      {"NegativeSeed",
       {"demo-db", "provisao-ferias", "-o", "demo.sqlite", "--seed", "-1"},
       "--seed -1: give a number from 0 to 4294967295.",
       "--seed -1: informe um número de 0 a 4294967295.",
       {},
       true},
      {"MisspeltCommand",
       {"prnt", "report.toml"},
       "'prnt' is not a zrw command; did you mean 'print'? The commands are print, check, params, list, inspect, demo-db, serve, new, config.",
       "'prnt' não é um comando do zrw; você quis dizer 'print'? Os comandos são print, check, params, "
       "list, inspect, demo-db, serve, new, config.",
       {},
       true},
      {"UnknownReportName",
       {"print", "provisao-feria"},
       "No report is named 'provisao-feria'; did you mean 'provisao-ferias'? zrw looked in " +
           ExamplesBesideZrw().string() + " ('zrw list' lists the reports found; a definition's path ends in .toml).",
       "Nenhum relatório se chama 'provisao-feria'; você quis dizer 'provisao-ferias'? O zrw procurou em " +
           ExamplesBesideZrw().string() +
           " ('zrw list' lista os relatórios encontrados; o caminho de uma definição termina em .toml).",
       {},
       true},
      {"OutputInAMissingFolder",
       {"--format", "pdf", "-o", "nodir/r.pdf"},
       "Cannot write the output file 'nodir/r.pdf': the folder 'nodir' does not exist. Give -o a file in a "
       "folder you can write.",
       "Não é possível gravar o arquivo de saída 'nodir/r.pdf': a pasta 'nodir' não existe. Informe em -o um "
       "arquivo numa pasta em que você possa gravar."},
      {"DemoDatabaseInAMissingFolder",
       {"demo-db", "provisao-ferias", "-o", "nodir/demo.sqlite"},
       "Cannot write the output file 'nodir/demo.sqlite': the folder 'nodir' does not exist. Give -o a file in "
       "a folder you can write.",
       "Não é possível gravar o arquivo de saída 'nodir/demo.sqlite': a pasta 'nodir' não existe. Informe em -o "
       "um arquivo numa pasta em que você possa gravar.",
       {},
       true},
      {"TraceInAMissingFolder",
       {"--trace", "nodir/t.jsonl"},
       "Cannot write the trace file 'nodir/t.jsonl': the folder 'nodir' does not exist. Give --trace a file "
       "in "
       "a folder you can write.",
       "Não é possível gravar o arquivo de rastreamento 'nodir/t.jsonl': a pasta 'nodir' não existe. Informe "
       "em --trace um arquivo numa pasta em que você possa gravar."},
  };
  return cases;
}

// The parameter is a row and the LANG value to run it under. WithParamInterface is used instead of
// TestWithParam because ZrwTest already brings in gtest's Test class, which must not be inherited
// twice.
class BadUsages : public ZrwTest, public ::testing::WithParamInterface<std::tuple<BadUsage, std::string>> {
 protected:
  // Whatever is created here is already in the folder when the test body lists it, so it does not
  // count as something the run left behind.
  void SetUp() override {
    folder_.AddTinyDatabase();
    const auto& [from, to] = std::get<0>(GetParam()).edit;
    // The edit is made on the text read from the example, and the result goes to the test's
    // folder, so the example itself stays as it is. MisspeltPlaceholder uses this to turn :pCompet
    // into :pCompte inside one substr call.
    const std::string definition = Edited(ReadFile(Example("provisao-ferias/report.toml")), from, to);
    WriteFile(folder_ / "report.toml", definition);
    // The leading newline makes this match the key only at the start of a line, not the same words
    // further along one. The position found is that of the newline ending the line before.
    const auto query = definition.find("\nquery = ");
    // A fatal failure in SetUp makes gtest skip the test body, so no message is compared against a
    // wrong line number.
    ASSERT_NE(query, std::string::npos);
    queryLine_ = std::to_string(std::count(definition.begin(), definition.begin() + query + 1, '\n') + 1);
  }

  // `message` with the query's line in place of "{query}".
  std::string Expected(std::string message) const {
    if (const auto at = message.find("{query}"); at != std::string::npos) message.replace(at, 7, queryLine_);
    // The prefix and the single final newline are part of the comparison, so a second message on
    // standard error fails the test.
    return "zrw: " + message + "\n";
  }

  // Counted from 1 and kept as text; SetUp sets it before Expected reads it.
  std::string queryLine_;
};

// The Portuguese runs need the locale that scripts/setup generates.
bool HasLocale(const char* name) {
  // Copied into a string because a later setlocale call may overwrite the storage the returned
  // pointer refers to. A null name only asks for the current locale.
  const std::string previous = std::setlocale(LC_MESSAGES, nullptr);
  const bool found = std::setlocale(LC_MESSAGES, name) != nullptr;
  // The call above was only a probe: on success it changed the locale of the test process, which
  // is put back here for the tests that follow.
  std::setlocale(LC_MESSAGES, previous.c_str());
  return found;
}

TEST_P(BadUsages, ExitTwoSayingWhatToType) {
  const auto& [bad, language] = GetParam();
  // The "C" locale exists on every system, so only the other one is looked up. Stopping here gives
  // the cause instead of a mismatch between two messages.
  ASSERT_TRUE(language == "C" || HasLocale(language.c_str()))
      << "the locale " << language << " is missing: run scripts/setup";
  std::vector<std::string> arguments{"print", "report.toml", "--db", "tiny.sqlite", "-q"};
  // Such a row brings its own subcommand, so the prefix must go before the row's arguments are
  // appended. StopAtZero runs "print report.toml --db tiny.sqlite -q --stop-at 0", while
  // MisspeltCommand runs just "prnt report.toml".
  if (bad.command) arguments.clear();
  arguments.insert(arguments.end(), bad.arguments.begin(), bad.arguments.end());
  // Must be taken after SetUp and before the run, since it is the reference for the last check.
  const std::vector<std::string> filesBefore = folder_.FileNames();

  const ZrwRun run = Zrw(arguments, language);

  // These checks are not fatal, so one failing run shows its status, message and output together.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, Expected(language == "C" ? bad.english : bad.portuguese));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder_.FileNames(), filesBefore);
}

// gtest accepts only letters, digits and underscores in these names, so the language appears as a
// word: the hyphen and the dot of "pt_BR.UTF-8" would be refused. A row gives, for example,
// MisspeltName_English and MisspeltName_Portuguese.
std::string CaseName(const ::testing::TestParamInfo<BadUsages::ParamType>& info) {
  const std::string& language = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + (language == "C" ? "_English" : "_Portuguese");
}

// Combine pairs every row with both languages, so one row added to Cases() adds two tests.
INSTANTIATE_TEST_SUITE_P(Table, BadUsages,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values("C", kPortuguese)),
                         CaseName);

}  // namespace
}  // namespace zrw::app::testing
