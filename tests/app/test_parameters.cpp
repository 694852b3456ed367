// Declared parameters: which values fit each type and the form they take, the declarations a
// definition may give, the values of a run, the query's placeholders and the closest-name advice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/definition/closest_name.h"
#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/output/output_formats.h"
#include "runtime/sql_placeholders.h"
#include "tests/app/app_test_support.h"
#include "tests/support/case_name.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// One row of the table below. A refused value has a null normal form, because an empty string is
// itself a valid normal form for Text and could not mark a refusal.
struct ValueCase {
  ParameterType type;
  const char* value;
  const char* normal;  // nullptr: refused
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << TypeName(c.type) << " '" << c.value << "'"; }

class ParameterValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParameterValue, FitsItsTypeInNormalFormOrIsRefused) {
  ParameterDeclaration parameter;
  parameter.type = GetParam().type;
  // The choices are set whatever the type under test. They hold "S" but not "s", and "2" but not
  // "3", which is what the refused Choice rows rely on.
  parameter.choices = {{"1", "um"}, {"2", ""}, {"S", "sim"}};
  // The null case must branch off first: comparing a std::string with a null const char* is
  // undefined behaviour.
  if (GetParam().normal == nullptr) {
    EXPECT_THROW(NormalValue(parameter, GetParam().value), ParameterValueError);
  } else {
    EXPECT_EQ(NormalValue(parameter, GetParam().value), GetParam().normal);
  }
}

// Each type's values with their normal forms (nullptr: refused), in the order of the types.
std::vector<ValueCase> ValueCases() {
  // Rows are grouped so that a type is written once. The integer rows pin the upper limit of a
  // signed 32-bit number: 2147483647 passes and one more is refused. The date rows pin the
  // calendar: 29/02 passes in 2024, a leap year, and fails in 2026.
  const std::vector<std::pair<ParameterType, std::vector<std::pair<const char*, const char*>>>> byType = {
      {ParameterType::Text, {{"", ""}, {" a b ", " a b "}}},
      {ParameterType::Integer,
       {{"+07", "7"}, {"-3", "-3"}, {"2147483647", "2147483647"}, {"2147483648", nullptr}, {"2.0", nullptr},
        {"", nullptr}, {"1 ", nullptr}}},
      // A choice is typed as declared: "s" for "S" is refused with its spelling.
      {ParameterType::Choice, {{"2", "2"}, {"S", "S"}, {"s", nullptr}, {"3", nullptr}, {"2.0", nullptr}, {"", nullptr}}},
      {ParameterType::Month,
       {{"1/2026", "01/2026"}, {"12/2026", "12/2026"}, {"13/2026", nullptr}, {"00/2026", nullptr},
        {"2026-11", nullptr}, {"11/26", nullptr}, {"01/11/2026", nullptr}, {"", nullptr}, {"/2026", nullptr}}},
      {ParameterType::Date,
       {{"1/2/2024", "01/02/2024"}, {"29/02/2024", "29/02/2024"}, {"29/02/2026", nullptr},
        {"31/04/2026", nullptr}, {"2026-04-01", nullptr}, {"11/2026", nullptr}}},
  };
  std::vector<ValueCase> cases;
  for (const auto& [type, values] : byType) {
    // The rows copy bare pointers out of the local table. They stay valid after the return because
    // they point to string literals, so a row must not be built from a temporary std::string.
    for (const auto& [value, normal] : values) cases.push_back({type, value, normal});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ParameterValue, ::testing::ValuesIn(ValueCases()), [](const auto& info) {
      // GoogleTest wants unique suffixes made of letters, digits and underscores. The type goes in
      // front because the same value recurs under several types, such as "2.0" under Integer and
      // Choice.
      return std::string(TypeName(info.param.type)).append("_").append(zrw::tests::TextCaseName(info.param.value));
    });

TEST(QueryPlaceholders, AreFoundInCodeOnlyOnceEachInOrder) {
  // The lambda takes the function's name to fix the dialect for the calls below; the qualified
  // call inside it reaches the real function.
  const auto QueryPlaceholders = [](std::string_view sql) {
    return runtime::QueryPlaceholders(sql, runtime::SqlDialect::Sqlite);
  };
  // The order is that of first appearance, not of the alphabet, and underscores and digits belong
  // to the name.
  EXPECT_THAT(QueryPlaceholders("select :b, :a from t where x = :b and y=:a_1"), ElementsAre("b", "a", "a_1"));
  // Names that differ only in case count as one placeholder, and the first spelling is the one
  // returned.
  EXPECT_THAT(QueryPlaceholders("select :pDataIni, :PDATAINI, :pdataini"), ElementsAre("pDataIni"));
  EXPECT_THAT(QueryPlaceholders("select ':no', \"also:no\" from t where c = :yes"), ElementsAre("yes"));
  // A doubled quote does not end a literal. In the E'' literal the backslash escapes the quote
  // after it, so the text runs on past the second :no.
  EXPECT_THAT(QueryPlaceholders("select 'it''s :no' || :yes || E'\\' :no' || e'x'"), ElementsAre("yes"));
  // A dollar quote closes only at its own tag: the $$ inside $q$ is plain text. $1 opens no quote,
  // so it hides nothing after it.
  EXPECT_THAT(QueryPlaceholders("select $$ :no $$, $q$ :no $$ :no $q$, :yes, $1"), ElementsAre("yes"));
  // The line comment ends at the newline, while block comments nest: the last :no is still inside
  // the outer one. A cast's double colon, a digit after the colon and a space after it make no
  // placeholder.
  EXPECT_THAT(QueryPlaceholders("select 1 -- :no\n, :yes /* :no /* :no */ :no */ , x::text, :1, : z"),
              ElementsAre("yes"));
  // A tag may hold a multibyte character, and so may a name, where a `$` opens no quote.
  EXPECT_THAT(QueryPlaceholders("select $é$ :no $é$, é$x$ :yes, $x$ :no $x$"), ElementsAre("yes"));
  // Written as $n, a placeholder right after a `$` or a `$tag` would open a quote.
  EXPECT_THAT(QueryPlaceholders("select $:no, $tag:no, $:no$, :yes"), ElementsAre("yes"));
  // The E of a placeholder's name is no E'' prefix: the server sees $1'...', a plain literal.
  EXPECT_THAT(QueryPlaceholders("select :E'\\' || :yes"), ElementsAre("E", "yes"));
  // A literal or comment that never closes swallows the rest of the query, and the scan ends
  // without an error.
  EXPECT_THAT(QueryPlaceholders("select ':unclosed"), ElementsAre());
  EXPECT_THAT(QueryPlaceholders("select 1 /* :unclosed"), ElementsAre());
}

// SQLite's [a:b] is a quoted name; PostgreSQL's brackets are subscripts, whose `:name` is a placeholder.
TEST(QueryPlaceholders, BracketsQuoteANameOnSqliteOnly) {
  using runtime::QueryPlaceholders;
  using runtime::SqlDialect;
  EXPECT_THAT(QueryPlaceholders("select [a:b], `x:y` from t where c = :yes", SqlDialect::Sqlite), ElementsAre("yes"));
  EXPECT_THAT(QueryPlaceholders("select v[1:pLast] from t where c = :yes", SqlDialect::Postgres),
              ElementsAre("pLast", "yes"));
  EXPECT_THAT(QueryPlaceholders("select [unclosed:no", SqlDialect::Sqlite), ElementsAre());
}

// Matching case-insensitively comes first, so "PQUEBRAPAGINA" finds its name although nearly all
// its letters differ in case. After that a small slip is accepted: a missing letter in "pQuebr",
// two swapped letters in "pCompte". "pNada" is four letters away from "pTipo", too far for a
// suggestion.
TEST(ClosestName, PrefersTheSameNameInAnotherCaseThenTheNearestSlip) {
  const std::vector<std::string> names{"pQuebra", "pQuebraPagina", "pCompet", "pTipo"};
  EXPECT_EQ(ClosestName("pquebra", names), "pQuebra");
  EXPECT_EQ(ClosestName("pQuebr", names), "pQuebra");
  EXPECT_EQ(ClosestName("pCompte", names), "pCompet");
  EXPECT_EQ(ClosestName("PQUEBRAPAGINA", names), "pQuebraPagina");
  EXPECT_EQ(ClosestName("pNada", names), std::nullopt);
  EXPECT_EQ(ClosestName("x", names), std::nullopt);
  EXPECT_EQ(ClosestName("prnt", {"print", "params", "inspect", "demo-db"}), "print");
}

class DeclaredParameters : public ::testing::Test {
 protected:
  ReportDefinition Load(std::string_view parameters, std::string_view query = "select 1") {
    WriteFile(file_, "module = \"m\"\nquery = \"" + std::string(query) + "\"\n" + std::string(parameters));
    return LoadReportDefinition(file_, FormatTables());
  }

  // The message of the DefinitionError, after the file's name.
  std::string Fault(std::string_view parameters, std::string_view query = "select 1") {
    // Only a DefinitionError becomes text; another exception escapes and fails the test.
    try {
      Load(parameters, query);
    } catch (const DefinitionError& error) {
      // The message opens with the scratch file's path. Cutting it off leaves text such as ":4:
      // unknown type" that a test can compare exactly.
      return std::string(error.what()).substr(file_.string().size());
    }
    return "(no error)";
  }

  // Must be declared before file_, whose initializer uses it: members are initialized in the order
  // of their declaration.
  ScratchFolder folder_;
  std::filesystem::path file_ = folder_ / "report.toml";
};

TEST_F(DeclaredParameters, ReadEveryKeyOfBothForms) {
  // The short forms must come first under [parameters]. After a [parameters.pCompet] header, TOML
  // would read them as keys of that table.
  const ReportDefinition definition = Load(R"([parameters]
pTipo = "1"
pNivel = 3
[parameters.pCompet]
type = "month"
default = "1/2026"
label = "Competência"
description = "O mês."
required = true
[parameters.pQuebra]
type = "choice"
values = { "1" = "filial", "2" = "local" }
[parameters.pOrdem]
type = "choice"
values = [0, "1"]
)");
  ASSERT_EQ(definition.parameters.size(), 5U);
  // The declarations come back sorted by name, not in file order: pCompet, pNivel, pOrdem,
  // pQuebra, pTipo. The indices below depend on that.
  const ParameterDeclaration& compet = definition.parameters[0];
  EXPECT_EQ(compet.name, "pCompet");
  EXPECT_EQ(compet.type, ParameterType::Month);
  EXPECT_EQ(compet.defaultValue, "01/2026");  // in normal form
  EXPECT_EQ(compet.label, "Competência");
  EXPECT_EQ(compet.description, "O mês.");
  EXPECT_TRUE(compet.required);
  EXPECT_EQ(definition.parameters[1].name, "pNivel");
  // The short form declares a Text parameter even when its default is a TOML number, so 3 becomes
  // the string "3".
  EXPECT_EQ(definition.parameters[1].type, ParameterType::Text);
  EXPECT_EQ(definition.parameters[1].defaultValue, "3");
  const ParameterDeclaration& ordem = definition.parameters[2];
  ASSERT_EQ(ordem.choices.size(), 2U);
  EXPECT_EQ(ordem.choices[0].value, "0");
  EXPECT_EQ(ordem.defaultValue, std::nullopt);
  const ParameterDeclaration& quebra = definition.parameters[3];
  ASSERT_EQ(quebra.choices.size(), 2U);
  EXPECT_EQ(quebra.choices[1].value, "2");
  EXPECT_EQ(quebra.choices[1].meaning, "local");
  EXPECT_EQ(definition.parameters[4].defaultValue, "1");
}

TEST_F(DeclaredParameters, FaultsNameTheLineAndTheReason) {
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"mes\"\n"),
            ":4: unknown type 'mes' of parameter 'pX': give text, integer, choice, month or date.");
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"month\"\ndefault = \"2026-11\"\n"),
            ":5: the default '2026-11' of parameter 'pX' is not a month as mm/yyyy.");
  // The form fits, the month lacks the day: the message says which, not the form.
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"date\"\ndefault = \"31/02/2020\"\n"),
            ":5: the default '31/02/2020' of parameter 'pX' is not a day the calendar has: 02/2020 has 29 days.");
  // Here the month itself is out of range, so the fault is the form. With 31/02/2020 above, day
  // and month are each plausible and the fault is the calendar.
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"date\"\ndefault = \"31/13/2020\"\n"),
            ":5: the default '31/13/2020' of parameter 'pX' is not a date as dd/mm/yyyy.");
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"choice\"\nvalues = [\"1\"]\ndefault = \"3\"\n"),
            ":6: the default '3' of parameter 'pX' is not one of 1.");
  // With no 'values' key to point at, the fault names the line of the parameter's header.
  EXPECT_EQ(Fault("[parameters.pX]\ntype = \"choice\"\n"), ":3: the choice 'pX' lists no 'values'.");
  EXPECT_EQ(Fault("[parameters.pX]\nvalues = [\"1\"]\n"),
            ":4: parameter 'pX' gives 'values', which only a choice takes: add type = \"choice\".");
  EXPECT_EQ(Fault("[parameters.pX]\nlabl = \"x\"\n"), ":4: unknown key 'parameters.pX.labl'.");
  EXPECT_EQ(Fault("[parameters.pX]\nrequired = \"yes\"\n"),
            ":4: 'required' of parameter 'pX' must be true or false.");
  EXPECT_EQ(Fault("[parameters]\npCompet = \"11/2026\"\n", "select * from t where c = :pCompte"),
            ":2: the query uses ':pCompte', which no parameter declares; did you mean ':pCompet'? Correct the "
            "query or declare 'pCompte' under [parameters].");
  EXPECT_EQ(Fault("", "select * from t where c = :pCompet"),
            ":2: the query uses ':pCompet', which no parameter declares; declare 'pCompet' under [parameters] or "
            "correct the query.");
  // Two rules at once: the misspelled name is inside a literal and so is no placeholder, and
  // :PCOMPET matches the declared pCompet despite its case.
  EXPECT_EQ(Fault("[parameters]\npCompet = \"11/2026\"\n", "select ':pCompte' where c = :PCOMPET"), "(no error)");
  EXPECT_EQ(Fault("no_rows = \"{row.X}\"\n"),
            ":3: 'no_rows' shows the column 'X', but no row exists when it is printed.");
}

TEST_F(DeclaredParameters, TheRunTakesTheDefaultsAndTheGivenValuesInNormalForm) {
  const ReportDefinition definition = Load(R"([parameters]
pTipo = "1"
[parameters.pCompet]
type = "month"
default = "11/2026"
[parameters.pSemValor]
type = "integer"
)");
  // pSemValor has no default and is not required, so it is left out of the result rather than
  // given an empty value.
  EXPECT_THAT(RunParameterValues(definition, {}), ElementsAre(Pair("pCompet", "11/2026"), Pair("pTipo", "1")));
  // When a name is given twice, the last value wins: 1/2026 gives way to 2/2026, which becomes
  // 02/2026.
  EXPECT_THAT(RunParameterValues(definition, {{"pCompet", "1/2026"}, {"pSemValor", "+5"}, {"pCompet", "2/2026"}}),
              ElementsAre(Pair("pCompet", "02/2026"), Pair("pSemValor", "5"), Pair("pTipo", "1")));
}

TEST_F(DeclaredParameters, ARequiredParameterWithoutValueIsRefused) {
  const ReportDefinition definition = Load(R"([parameters.pCompet]
type = "month"
label = "Competência"
required = true
)");
  try {
    RunParameterValues(definition, {});
    ADD_FAILURE() << "accepted";
  } catch (const ParameterError& error) {
    EXPECT_STREQ(error.what(), "The report needs a value for pCompet (Competência): give --param pCompet=11/2026.");
  }
  EXPECT_THAT(RunParameterValues(definition, {{"pCompet", "3/2026"}}), ElementsAre(Pair("pCompet", "03/2026")));
}

TEST_F(DeclaredParameters, AFormHearsEveryRefusalBesideItsField) {
  const ReportDefinition definition = Load(R"([parameters.pCompet]
type = "month"
default = "11/2026"
[parameters.pQuebra]
type = "choice"
values = ["1", "2"]
required = true
[parameters.pTipo]
type = "integer"
)");
  // Nothing stops at the first refusal. The unknown name comes first although it was given second,
  // then the declared parameters follow in name order, including pQuebra, which was not given at
  // all.
  EXPECT_THAT(ParameterProblems(definition, {{"pCompet", "13/2026"}, {"pTipp", "1"}, {"pTipo", "x"}}),
              ElementsAre(Pair("pTipp", "The report has no parameter 'pTipp'."),
                          Pair("pCompet", "'13/2026' is not a month as mm/yyyy; type, for example, 11/2026."),
                          Pair("pQuebra", "The report needs a value here; type, for example, 1."),
                          Pair("pTipo", "'x' is not a whole number; type, for example, 1.")));
  // No problem is reported for pTipo, which is optional and absent, nor for 1/2026, which fits its
  // type before being put in normal form.
  EXPECT_THAT(ParameterProblems(definition, {{"pQuebra", "2"}, {"pCompet", "1/2026"}}),
              ElementsAre());
}

}  // namespace
}  // namespace zrw::app::testing
