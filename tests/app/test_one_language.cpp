// One language per run, through the built zrw: every message of a run, zrw's own and the runtime's, is
// English under LANG=C and Portuguese under pt_BR, failing runs and succeeding ones alike; only the
// database's own reason, which a message quotes, stays as the database gives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

struct Run {
  const char* name;
  std::vector<std::string> arguments;  // after "print report.toml -q --format none", and "--db tiny.sqlite"
                                       // unless they give a --db
  std::pair<std::string, std::string> edit;  // a text of report.toml and what replaces it
  int status;
  std::string english;     // standard error
  std::string portuguese;
  std::string reason;      // the database's words the message quotes, in every language
  std::string change = {};  // SQL run on tiny.sqlite before the run
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

const std::vector<Run>& Runs() {
  static const std::vector<Run> runs = {
      {"Succeeds", {}, {}, 0, "", "", ""},
      {"FindsNoRows",
       {"--param", "pCompet=01/1999"},
       {},
       0,
       "zrw: no row matched the report's query with pCompet=01/1999.\n",
       "zrw: nenhuma linha atendeu à consulta do relatório com pCompet=01/1999.\n",
       ""},
      {"QueryOfAMissingTable",
       {},
       {"from ProvisaoFerias", "from Nada"},
       1,
       "zrw: The query failed: no such table: Nada.\n",
       "zrw: Erro na consulta: no such table: Nada.\n",
       "no such table: Nada"},
      {"MissingDatabase",
       {"--db", "absent.sqlite"},
       {},
       1,
       "zrw: Cannot open the database 'absent.sqlite': unable to open database file.\n",
       "zrw: Não foi possível abrir o banco de dados 'absent.sqlite': unable to open database file.\n",
       "unable to open database file"},
      {"MisspeltModule",
       {},
       {"module = \"velmaro\"", "module = \"velmaor\""},
       1,
       "zrw: There is no module 'velmaor' ('{bin}/libvelmaor.so' does not exist); did you mean 'velmaro'?\n",
       "zrw: Não há o módulo 'velmaor' ('{bin}/libvelmaor.so' não existe); você quis dizer 'velmaro'?\n",
       "{bin}/libvelmaor.so"},
      {"CompanyTheRuntimeLacks",
       {},
       {},
       1,
       "zrw: Company 1 is not registered.\n",
       "zrw: Empresa 1 não cadastrada.\n",
       "",
       "delete from Empresa"},
      {"RowBeforeTheFirst",
       {"--stop-at", "0"},
       {},
       2,
       "zrw: --stop-at 0: the rows are counted from 1; give, for example, --stop-at 1.\n",
       "zrw: --stop-at 0: as linhas são contadas a partir de 1; informe, por exemplo, --stop-at 1.\n",
       ""},
  };
  return runs;
}

// `text` with zrw's folder in place of "{bin}".
std::string WithBin(std::string text) {
  const std::string bin = std::filesystem::path(ZRW_BINARY).parent_path().string();
  for (auto at = text.find("{bin}"); at != std::string::npos; at = text.find("{bin}", at + bin.size())) {
    text.replace(at, 5, bin);
  }
  return text;
}

// `message` without `quoted`, the words it quotes from elsewhere.
std::string Unquoted(std::string message, const std::string& quoted) {
  if (quoted.empty()) return message;
  if (const auto at = message.find(quoted); at != std::string::npos) message.erase(at, quoted.size());
  return message;
}

class OneLanguage : public ZrwTest, public ::testing::WithParamInterface<std::tuple<Run, std::string>> {
 protected:
  void SetUp() override {
    folder_.AddTinyDatabase();
    if (const std::string& change = std::get<0>(GetParam()).change; !change.empty()) {
      RunSql(folder_ / "tiny.sqlite", change);
    }
    const auto& [from, to] = std::get<0>(GetParam()).edit;
    WriteFile(folder_ / "report.toml", Edited(ReadFile(Example("provisao-ferias/report.toml")), from, to));
  }
};

TEST_P(OneLanguage, EveryMessageOfTheRunIsInTheRunsLanguage) {
  const auto& [run, language] = GetParam();
  std::vector<std::string> arguments{"print", "report.toml", "-q", "--format", "none"};
  if (std::find(run.arguments.begin(), run.arguments.end(), "--db") == run.arguments.end()) {
    arguments.insert(arguments.end(), {"--db", "tiny.sqlite"});
  }
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  const bool english = language == "C";

  const ZrwRun done = Zrw(arguments, language);

  EXPECT_EQ(done.status, run.status);
  EXPECT_EQ(done.err, WithBin(english ? run.english : run.portuguese));
  // Beyond the exact text: no word of the other language outside what the message quotes.
  const std::string own = Unquoted(done.err, WithBin(run.reason));
  if (english) {
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << own;
  } else {
    for (const char* word : {"The ", "the ", "Cannot", " is ", " not ", "query", " of "}) {
      EXPECT_THAT(own, ::testing::Not(::testing::HasSubstr(word))) << own;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<OneLanguage::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == "C" ? "_English" : "_Portuguese");
}

INSTANTIATE_TEST_SUITE_P(Runs, OneLanguage,
                         ::testing::Combine(::testing::ValuesIn(Runs()), ::testing::Values("C", "pt_BR.UTF-8")),
                         CaseName);

}  // namespace
}  // namespace zrw::app::testing
