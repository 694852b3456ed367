// SQL on SQLite through the host's utilities: the default connection, column types, exact decimals,
// bound parameters (dates included), RefreshSQL, DestruirSQL and NomeEmpresa.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/client_dataset.h"
#include "host/dates.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/params.h"
#include "host/payroll.h"
#include "host/sql.h"
#include "port/temporary_file.h"
#include "runtime/default_database.h"
#include "runtime/run_query.h"
#include "runtime/sql_placeholders.h"
#include "tests/runtime/call_recorder.h"
#include "tests/runtime/error_of.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Removing whatever stands at the path leaves a bare name: SqlTest lets sqlite3 create its
// database there, and the tests of a missing file need a path at which nothing exists.
std::string TemporaryPath() {
  const std::string path = zrw::port::NewTemporaryFile("zrw-runtime-test-", "").string();
  std::filesystem::remove(path);
  return path;
}

// A fresh database file, made with sqlite3 itself, open as the host's default connection.
class SqlTest : public testing::Test {
 protected:
  // The order matters. Exec needs path_ set and creates the file, and OpenDefaultDatabase comes
  // last because it refuses a path where no file exists.
  SqlTest() : path_(TemporaryPath()) {
    // The dates of Transf stand at the edges of March 2024: Ana in the last second of February,
    // Bia on the first day with no time, Davi in the last millisecond of the month and Eva on the
    // first of April. The month range test relies on these exact values, and several others on the
    // codes 1 to 5 following the names' order.
    Exec(R"(
      CREATE TABLE Empresa (CodigoEmpresa INTEGER PRIMARY KEY, NomeEmpresa TEXT);
      INSERT INTO Empresa VALUES (1, 'Alfa Ltda'), (2, 'Beta S.A.');
      CREATE TABLE Transf (Codigo INTEGER, Nome VARCHAR(40), DataTransf DATE);
      INSERT INTO Transf VALUES (1, 'Ana', '2024-02-29 23:59:59'), (2, 'Bia', '2024-03-01'),
        (3, 'Caio', '2024-03-15 10:30:00'), (4, 'Davi', '2024-03-31 23:59:59.999'), (5, 'Eva', '2024-04-01');
    )");
    zrw::runtime::OpenDefaultDatabase(path_);
  }
  // The connection is closed before its file is removed. Closing must also be accepted when no
  // connection is open, since AFailedOpenLeavesNoDefaultConnection reaches this point in that
  // state.
  ~SqlTest() override {
    zrw::runtime::CloseDefaultDatabase();
    std::filesystem::remove(path_);
  }

  // Works through a short-lived connection of its own, not the host's, so a test can create tables
  // and write rows while the default connection stays open; the next query there sees them.
  // ASSERT_EQ needs a function returning void, and when it fails it leaves Exec, not the caller.
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // sqlite3 leaves the message null on success, and it owns the buffer otherwise. The text is
    // copied before the buffer is freed, and rc is checked after the close, so a failed assertion
    // leaks neither the message nor the connection.
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
  }

  // The returned pointer owns the dataset. The third argument of ExecutarSQL, true here, accepts
  // reads alone; the update in AReadOnlyQueryNeverChangesTheDatabase passes false to be let
  // through.
  static std::unique_ptr<TzClientDataSet> Run(std::string_view sql, const TParams* params = nullptr) {
    return CDS(ExecutarSQL(sql, params, true, true, -1, "", nullptr, true));
  }

  // The texts of one field, row after row.
  static std::vector<std::string> Column(TzClientDataSet& dataset, std::string_view field) {
    // Starts from First wherever the dataset stood, and leaves it at its end: a test that reads a
    // single cell afterwards is no longer on the first row.
    std::vector<std::string> values;
    for (dataset.First(); !dataset.Eof(); dataset.Next())
      values.push_back(dataset.FieldByName(field).AsString());
    return values;
  }

  // Names the database file for the fixture's whole life; both Exec and the default connection
  // open it, and the destructor removes it.
  std::string path_;
};

TEST_F(SqlTest, ColumnTypesComeFromTheDeclaredType) {
  Exec(R"(
    CREATE TABLE Tipos (A INT, B INTEGER, C REAL, D FLOAT, E DOUBLE, F NUMERIC(15,2), G DECIMAL, H DATE,
                        I DATETIME, J TIMESTAMP, K VARCHAR(10), L TEXT, M CHAR(2), N);
    INSERT INTO Tipos VALUES (1, 2, 3.5, 4, 5.25, 6.75, '7.125', '2024-01-02', '2024-01-02 03:04:05',
                              '2024-01-02T03:04', 'k', 12, 'm', 'n');
  )");
  auto result = Run("select * from Tipos");
  // One pair for each column, in the order of the table. SQLite has no date or decimal storage, so
  // those types can come from the declared names alone. G holds text and still reads as a decimal,
  // L turns the number 12 into text, J accepts a T before the time and a time with no seconds, and
  // N, declared with no type, is read as a string.
  const std::vector<std::pair<TFieldType, Variant>> expected = {
      {TFieldType::ftInteger, Variant(1)},
      {TFieldType::ftInteger, Variant(2)},
      {TFieldType::ftFloat, Variant(3.5)},
      {TFieldType::ftFloat, Variant(4.0)},
      {TFieldType::ftFloat, Variant(5.25)},
      {TFieldType::ftBCD, Variant(Decimal::Parse("6.75"))},
      {TFieldType::ftBCD, Variant(Decimal::Parse("7.125"))},
      {TFieldType::ftDate, Variant(EncodeDateTime(2024, 1, 2))},
      {TFieldType::ftDateTime, Variant(EncodeDateTime(2024, 1, 2, 3, 4, 5))},
      {TFieldType::ftDateTime, Variant(EncodeDateTime(2024, 1, 2, 3, 4))},
      {TFieldType::ftString, Variant("k")},
      {TFieldType::ftString, Variant("12")},
      {TFieldType::ftString, Variant("m")},
      {TFieldType::ftString, Variant("n")},
  };
  // Asserted rather than expected, because the loop below indexes the list by the result's columns
  // and would run past its end if there were more of them.
  ASSERT_EQ(result->FieldCount(), static_cast<int>(expected.size()));
  for (int index = 0; index < result->FieldCount(); ++index) {
    TField& field = result->Fields(index);
    EXPECT_EQ(field.DataType(), expected[static_cast<std::size_t>(index)].first) << field.FieldName();
    // Variants are equal only when their kinds match, so this also checks the kind of the value:
    // an integer 4 in column D would not equal the expected 4.0.
    EXPECT_EQ(field.Value(), expected[static_cast<std::size_t>(index)].second) << field.FieldName();
  }
}

TEST_F(SqlTest, ExpressionColumnsFollowTheirValues) {
  // A computed column has no declared type, so the type must fit all of its values. Soma holds 2,
  // 3 and 4.5 and becomes float; Letra holds 'x', 'y' and the number 7 and becomes string. Looking
  // at the first row alone would make Soma an integer and lose the half.
  auto result =
      Run("select 1 + 1 as Soma, 1.5 as Metade, 'x' as Letra, null as Nada union all "
          "select 3, 2, 'y', null union all select 4.5, 3, 7, null");
  EXPECT_EQ(result->FieldByName("Soma").DataType(), TFieldType::ftFloat);  // an integer then a real
  EXPECT_EQ(result->FieldByName("Metade").DataType(), TFieldType::ftFloat);
  EXPECT_EQ(result->FieldByName("Letra").DataType(), TFieldType::ftString);
  // A whole number in a float column is written with no decimal point, as "2" and not "2.0".
  EXPECT_THAT(Column(*result, "Soma"), ElementsAre("2", "3", "4.5"));
  EXPECT_THAT(Column(*result, "Letra"), ElementsAre("x", "y", "7"));
  EXPECT_THAT(Column(*result, "Nada"), ElementsAre("", "", ""));
  auto integers = Run("select count(*) as N from Transf");
  EXPECT_EQ(integers->Fields(0).DataType(), TFieldType::ftInteger);
  EXPECT_EQ(integers->Fields(0).AsInteger(), 5);
}

TEST_F(SqlTest, DecimalsAreReadExactlyFromTheirText) {
  Exec(R"(
    CREATE TABLE Valores (Seq INTEGER, V NUMERIC(18,4), T DECIMAL(18,4));
    INSERT INTO Valores VALUES (1, 0.1, '0.1'), (2, 0.2, '0.2'), (3, 1234567.89, '12345678901.2345'),
                               (4, -0.0001, '-99999999999.9999'), (5, NULL, NULL), (6, 0.1 + 0.2, 99999999999999);
  )");
  auto result = Run("select V, T from Valores order by Seq");
  // The sum starts from a decimal zero. An empty Variant is null, and null plus a number stays
  // null.
  Variant sum = Variant(Decimal{});
  // Each pass adds the current row and then moves on, so the loop adds rows 1 and 2 and leaves the
  // dataset on row 3, which the next checks read. In doubles 0.1 + 0.2 gives 0.30000000000000004,
  // not 0.3.
  for (int row = 0; row < 2; ++row, result->Next()) sum = sum + result->FieldByName("V").Value();
  EXPECT_EQ(sum, Variant(Decimal::Parse("0.3")));
  EXPECT_EQ(result->FieldByName("V").Value(), Variant(Decimal::Parse("1234567.89")));
  // SQLite keeps a decimal as a real, whose text has 15 significant digits: exact up to there.
  EXPECT_EQ(result->FieldByName("T").Value(), Variant(Decimal::Parse("12345678901.2345")));
  result->Next();
  EXPECT_EQ(result->FieldByName("V").Value(), Variant(Decimal::Parse("-0.0001")));
  EXPECT_EQ(result->FieldByName("T").Value(), Variant(Decimal::Parse("-99999999999.9999")));
  result->Next();
  EXPECT_TRUE(result->FieldByName("V").IsNull());
  result->Next();
  // SQLite worked out this 0.1 + 0.2 itself and stored a real slightly above 0.3. Its text at 15
  // significant digits is 0.3, so the decimal read from that text is exact again.
  EXPECT_EQ(result->FieldByName("V").Value(), Variant(Decimal::Parse("0.3")));
  EXPECT_EQ(result->FieldByName("T").Value(), Variant(Decimal::Parse("99999999999999")));
}

TEST_F(SqlTest, ADecimalBeyondItsPrecisionIsAnError) {
  // A decimal reaches 99999999999999.9999, fourteen digits before the point. This value is 10^14,
  // the first whole number beyond that.
  Exec("CREATE TABLE Grande (V DECIMAL); INSERT INTO Grande VALUES (100000000000000);");
  // The error comes from Run, before a field is read: the cells are converted while the rows are
  // loaded, so a value that does not fit can't lie hidden in a finished result.
  EXPECT_EQ(ErrorOf([] { Run("select V from Grande"); }),
            "Value '100000000000000' does not fit the field V of type decimal.");
}

// name becomes the end of the test's name, declared is the column type, stored is an SQL literal
// pasted as it stands, so text brings its own quotes, and message is the complete error expected.
struct BadCellCase {
  const char* name;
  const char* declared;
  const char* stored;
  const char* message;
};
// googletest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const BadCellCase& c, std::ostream* out) { *out << c.name; }

// Deriving from SqlTest gives each case a fresh database, so all of them can create the same table
// Ruim.
class SqlBadCell : public SqlTest, public testing::WithParamInterface<BadCellCase> {};

TEST_P(SqlBadCell, IsAnErrorNamingTheValueAndColumn) {
  Exec(std::string("CREATE TABLE Ruim (X ") + GetParam().declared + "); INSERT INTO Ruim VALUES (" +
       GetParam().stored + ");");
  EXPECT_EQ(ErrorOf([&] { Run("select X from Ruim"); }), GetParam().message);
}

// SQLite itself stores all of these, because a declared type is a preference and not a constraint:
// 'abc' stays text in an INTEGER column and 2.5 stays a real. The refusal must therefore come from
// the host as it reads. 12.34567 has five places where a decimal keeps four, and 2024-02-30 has
// the shape of a date but is no day of the calendar.
INSTANTIATE_TEST_SUITE_P(
    Cells, SqlBadCell,
    testing::Values(
        BadCellCase{"TextInInteger", "INTEGER", "'abc'", "Value 'abc' does not fit the field X of type integer."},
        BadCellCase{"FractionInInteger", "INTEGER", "2.5",
                    "Value '2.5' does not fit the field X of type integer."},
        BadCellCase{"TextInReal", "REAL", "'1,5x'", "Value '1,5x' does not fit the field X of type real."},
        BadCellCase{"FifthPlaceInDecimal", "DECIMAL(18,4)", "'12.34567'",
                    "Value '12.34567' does not fit the field X of type decimal."},
        BadCellCase{"WordInDate", "DATE", "'ontem'", "Value 'ontem' does not fit the field X of type date."},
        BadCellCase{"ImpossibleDateTime", "DATETIME", "'2024-02-30'",
                    "Value '2024-02-30' does not fit the field X of type date and time."}),
    [](const testing::TestParamInfo<BadCellCase>& info) { return std::string(info.param.name); });

TEST_F(SqlTest, DateParametersBindAsDatesWithoutAndWithATime) {
  // The parameter's type and the value's time together decide the text bound. pDia is a ftDate and
  // drops its 17:45; pMeiaNoite is a ftDateTime at midnight and binds with no time; pHora binds
  // with seconds; pMilis adds .250 because its milliseconds are not zero.
  TParams params;
  params.CreateParam(TFieldType::ftDate, "pDia", TParamType::ptInput)
      .SetAsDate(EncodeDateTime(2024, 3, 1, 17, 45));
  params.CreateParam(TFieldType::ftDateTime, "pMeiaNoite", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2024, 3, 1));
  params.CreateParam(TFieldType::ftDateTime, "pHora", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2024, 3, 15, 10, 30));
  params.CreateParam(TFieldType::ftDateTime, "pMilis", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2024, 3, 15, 10, 30, 0, 250));
  auto bound = Run("select :pDia as A, :pMeiaNoite as B, :pHora as C, :pMilis as D", &params);
  EXPECT_EQ(bound->FieldByName("A").AsString(), "2024-03-01");
  EXPECT_EQ(bound->FieldByName("B").AsString(), "2024-03-01");
  EXPECT_EQ(bound->FieldByName("C").AsString(), "2024-03-15 10:30:00");
  EXPECT_EQ(bound->FieldByName("D").AsString(), "2024-03-15 10:30:00.250");

  // The column holds text and SQLite compares it as text, so the bound form must match the stored
  // '2024-03-15 10:30:00' character for character to find Caio.
  auto atTime = Run("select Nome from Transf where DataTransf = :pHora", &params);
  EXPECT_THAT(Column(*atTime, "Nome"), ElementsAre("Caio"));
}

TEST_F(SqlTest, AMonthRangeTakesEveryTimeOfDayOfTheMonth) {
  TParams params;
  // This reference is used after the second CreateParam, so adding a parameter must leave
  // references to earlier ones valid.
  TParam& first = params.CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput);
  TParam& next = params.CreateParam(TFieldType::ftDate, "pDataFin", TParamType::ptInput);
  first.SetAsDate(EncodeDateTime(2024, 3, 1));
  // The upper bound is the first day of the next month, 2024-04-01, and is itself excluded. As
  // text, '2024-03-31 23:59:59.999' sorts before '2024-04-01', so Davi is in and Eva is out. A
  // closed range ending on '2024-03-31' would lose Davi, whose text is longer and sorts after it.
  next.SetAsDate(StartOfTheNextMonth(EncodeDateTime(2024, 3, 1)));
  auto march =
      Run("select Nome, DataTransf from Transf where DataTransf >= :pDataIni and DataTransf < :pDataFin "
          "order by Codigo",
          &params);
  EXPECT_THAT(Column(*march, "Nome"), ElementsAre("Bia", "Caio", "Davi"));
  // Column has already walked to the end, so the value checked below is that of the last row,
  // Davi's, which stays readable after further calls of Next.
  march->Next();
  march->Next();
  EXPECT_EQ(march->FieldByName("DataTransf").Value(), Variant(EncodeDateTime(2024, 3, 31, 23, 59, 59, 999)));
}

TEST_F(SqlTest, IntegerParametersBindByNameWithoutRegardToCase) {
  TParams params;
  params.CreateParam(TFieldType::ftInteger, "PCODIGO", TParamType::ptInput).SetAsInteger(3);
  // SQLite tells :pCodigo and :pcodigo apart as two parameters. Both must receive the 3 of
  // PCODIGO, which selects the codes 3 and 3 + 1.
  auto result = Run(
      "select Nome from Transf where Codigo = :pCodigo or Codigo = :pcodigo + 1 order by Codigo", &params);
  EXPECT_THAT(Column(*result, "Nome"), ElementsAre("Caio", "Davi"));
}

// Placeholders are `:name`, as on PostgreSQL and as a definition's query is checked: SQLite's other
// forms, and names it reads further than the check does, would bind unchecked, a misspelt one as null.
TEST_F(SqlTest, APlaceholderOfAnotherFormIsRefused) {
  TParams params;
  // The parameter exists and has a value, so the refusals below can come from the placeholder's
  // form alone and not from a missing value.
  params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput).SetAsInteger(1);
  for (const std::string placeholder : {"@pCodigo", "$pCodigo", "?1", ":1", ":pCodigo::int"}) {
    EXPECT_EQ(ErrorOf([&] { Run("select Nome from Transf where Codigo = " + placeholder, &params); }),
              "The query's parameter '" + placeholder + "' is not of the form :name.");
  }
}

TEST_F(SqlTest, AParameterHoldingSqlStaysData) {
  TParams params;
  TParam& name = params.CreateParam(TFieldType::ftString, "pNome", TParamType::ptInput);
  name.SetAsString("x' or '1'='1");
  EXPECT_EQ(Run("select Nome from Transf where Nome = :pNome", &params)->RecordCount(), 0);
  name.SetAsString("'; DROP TABLE Empresa; --");
  EXPECT_EQ(Run("select Nome from Transf where Nome = :pNome", &params)->RecordCount(), 0);
  // Here the column is an integer. SQLite tries to turn the text into a number for the comparison,
  // "1 or 1=1" is not one as a whole, and so it equals no code, not even 1.
  params.CreateParam(TFieldType::ftString, "pCodigo", TParamType::ptInput).SetAsString("1 or 1=1");
  EXPECT_EQ(Run("select Nome from Transf where Codigo = :pCodigo", &params)->RecordCount(), 0);
  EXPECT_EQ(NomeEmpresa(1, false), "Alfa Ltda");  // the table is still there
}

TEST_F(SqlTest, ErrorsCarryTheDatabasesMessage) {
  EXPECT_EQ(ErrorOf([] { Run("select * from Nada"); }), "The query failed: no such table: Nada.");
  EXPECT_EQ(ErrorOf([] { Run("select Nada from Transf"); }), "The query failed: no such column: Nada.");
  TParams params;
  // An empty parameter list and no list at all give the same error. The module's calls refuse a
  // missing value, whereas RunQuery binds it as null.
  EXPECT_EQ(ErrorOf([&] { Run("select * from Transf where Codigo = :pCodigo", &params); }),
            "The query's parameter 'pCodigo' has no value.");
  EXPECT_EQ(ErrorOf([] { Run("select * from Transf where Codigo = :pCodigo"); }),
            "The query's parameter 'pCodigo' has no value.");
  // A bare ? has no name to look up in the parameters, so the message gives its position, counted
  // from 1.
  EXPECT_THAT(ErrorOf([] { Run("select * from Transf where Codigo = ?"); }),
              StartsWith("The query's parameter 1 has no name"));
  EXPECT_EQ(ErrorOf([] { Run("  "); }), "The query is empty.");
}

TEST_F(SqlTest, OnlyOneStatementRuns) {
  // The first command is a harmless read, so the query must be refused for what follows it. The
  // count of 2 below shows that the delete did not run.
  EXPECT_THAT(ErrorOf([] { Run("select 1; delete from Empresa"); }),
              StartsWith("The query has more than one command"));
  EXPECT_EQ(Run("select * from Empresa")->RecordCount(), 2);
  EXPECT_EQ(Run("select 1;")->RecordCount(), 1);
  // What follows the statement's end may be notes, which are no command.
  EXPECT_EQ(Run("select 1; -- a note")->RecordCount(), 1);
  // The second semicolon closes an empty statement, which counts as no command either.
  EXPECT_EQ(Run("select 1; /* a note */ ;\n-- another\n")->RecordCount(), 1);
  // The line break ends the note, so the delete after it is a command again.
  EXPECT_THAT(ErrorOf([] { Run("select 1; -- a note\ndelete from Empresa"); }),
              StartsWith("The query has more than one command"));
}

TEST_F(SqlTest, AReadOnlyQueryNeverChangesTheDatabase) {
  EXPECT_EQ(ErrorOf([] { Run("delete from Empresa"); }),
            "The query 'delete from Empresa' would change the database; only reads are accepted.");
  // RunQuery takes no flag for writing: inserts and drops are refused there whatever the caller
  // wants.
  EXPECT_THROW(zrw::runtime::RunQuery("insert into Empresa values (3, 'Gama')", TParams()), Exception);
  EXPECT_THROW(zrw::runtime::RunQuery("drop table Empresa", TParams()), Exception);
  EXPECT_EQ(Run("select * from Empresa")->RecordCount(), 2);
  // With the third argument false the update runs. A command that returns no rows still yields a
  // dataset, with a count of 0, and the new name is visible to the next query.
  auto written = CDS(ExecutarSQL("update Empresa set NomeEmpresa = 'Alfa S.A.' where CodigoEmpresa = 1",
                                 nullptr, false, true, -1, "", nullptr, true));
  EXPECT_EQ(written->RecordCount(), 0);
  EXPECT_EQ(NomeEmpresa(1, false), "Alfa S.A.");
}

TEST_F(SqlTest, TheResultStandsOnItsFirstRow) {
  auto result = Run("select Nome from Transf order by Codigo desc");
  EXPECT_FALSE(result->Eof());
  EXPECT_EQ(result->RecordCount(), 5);
  // The field is found by "nome" although the query says Nome: names are matched without regard to
  // case.
  EXPECT_EQ(result->FieldByName("nome").AsString(), "Eva");
  auto empty = Run("select Nome from Transf where 0");
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->RecordCount(), 0);
  // With no rows there is no value to judge by, but the column keeps its declared type and can
  // still be looked up.
  EXPECT_EQ(empty->FieldByName("Nome").DataType(), TFieldType::ftString);
}

// Enough rows that each column grows through many doublings to megabytes and is then reordered, with
// dates that repeat row after row: every cell keeps its value and its null.
TEST_F(SqlTest, ManyRowsKeepEveryCellThroughLoadingAndSorting) {
  constexpr int kRows = 300'000;
  // The 299999 in the query is kRows - 1 written out, so the two must change together. V is null
  // where i % 1000 is 7, which gives 300 nulls scattered over the rows, and D stays the same for
  // five rows before moving to the next of 28 days.
  Exec(R"(
    CREATE TABLE Muitas (N INTEGER, V REAL, T TEXT, D DATE);
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299999)
    INSERT INTO Muitas SELECT i, CASE WHEN i % 1000 = 7 THEN NULL ELSE i * 0.5 END, 'texto ' || (i % 13),
                              '2024-01-' || printf('%02d', 1 + (i / 5) % 28) FROM n;
  )");
  auto result = Run("select * from Muitas");
  ASSERT_EQ(result->RecordCount(), kRows);
  result->SetIndexFieldNames("T;N");
  const auto text = [](int i) { return "texto " + std::to_string(i % 13); };
  // Builds the order that the index "T;N" must give without using the dataset. The numbers start
  // ascending, and the stable sort by text keeps them so within equal texts. The order is that of
  // text: "texto 10" comes before "texto 2".
  std::vector<int> expected(kRows);
  for (int i = 0; i < kRows; ++i) expected[static_cast<std::size_t>(i)] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](int left, int right) { return text(left) < text(right); });
  int row = 0;
  for (result->First(); !result->Eof(); result->Next(), ++row) {
    const int i = expected[static_cast<std::size_t>(row)];
    const TField& value = result->FieldByName("V");
    // The null is tested before the number, so a lost null that reads as 0, or a real value turned
    // into null, counts as a difference. i * 0.5 is exact in a double, so plain equality is right.
    const bool valueSame = i % 1000 == 7 ? value.IsNull() : !value.IsNull() && value.AsFloat() == i * 0.5;
    const bool same = valueSame && result->FieldByName("N").AsInteger() == i &&
                      result->FieldByName("T").AsString() == text(i) &&
                      result->FieldByName("D").Value().AsDateTime() == EncodeDateTime(2024, 1, 1 + (i / 5) % 28);
    // Stops at the first wrong row; an EXPECT here could report hundreds of thousands of failures
    // for one misplaced cell.
    ASSERT_TRUE(same) << "row " << row << " should hold the cells of N = " << i;
  }
  // Shows that the loop visited all the rows, since an early end would otherwise pass unnoticed.
  EXPECT_EQ(row, kRows);
}

TEST_F(SqlTest, RefreshSqlRunsTheSameQueryIntoTheSameObject) {
  TParams params;
  TParam& code = params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput);
  code.SetAsInteger(1);
  auto result = Run("select Codigo, Nome from Transf where Codigo >= :pCodigo order by Codigo", &params);
  // Taken before the refresh on purpose: modules may hold a field across RefreshSQL, so the call
  // must replace the rows and leave the field objects in place.
  TField& nameField = result->FieldByName("Nome");
  // Moves off the first row so that the refresh has to put the dataset back there; staying on the
  // second row would show Eva instead of Davi.
  result->Next();
  code.SetAsInteger(4);
  RefreshSQL(*result, &params, true);
  EXPECT_FALSE(result->Eof());
  EXPECT_EQ(nameField.AsString(), "Davi");  // the same field, on the first new row
  EXPECT_THAT(Column(*result, "Nome"), ElementsAre("Davi", "Eva"));
  // No code reaches 9, so a refresh that finds nothing must empty the dataset and not leave the
  // previous rows in it.
  code.SetAsInteger(9);
  RefreshSQL(*result, &params, true);
  EXPECT_TRUE(result->Eof());
  EXPECT_EQ(result->RecordCount(), 0);
}

TEST_F(SqlTest, RefreshSqlKeepsTheOldRowsOnError) {
  TParams params;
  params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput).SetAsInteger(4);
  auto result = Run("select Nome from Transf where Codigo >= :pCodigo order by Codigo", &params);
  // This list lacks pCodigo, so the query fails for want of a value, and the rows loaded before
  // must still be there.
  TParams none;
  EXPECT_THROW(RefreshSQL(*result, &none, true), Exception);
  EXPECT_THAT(Column(*result, "Nome"), ElementsAre("Davi", "Eva"));
  // A dataset made directly has no query behind it that could run again.
  TzClientDataSet notAQuery;
  EXPECT_EQ(ErrorOf([&] { RefreshSQL(notAQuery, &params, true); }),
            "The dataset is not the result of a query.");
}

TEST_F(SqlTest, RefreshSqlKeepsTheIndexFieldNames) {
  TParams params;
  params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput).SetAsInteger(1);
  auto result = Run("select Codigo, Nome from Transf where Codigo >= :pCodigo", &params);
  result->SetIndexFieldNames("Nome");
  RefreshSQL(*result, &params, true);
  EXPECT_THAT(Column(*result, "Nome"), ElementsAre("Ana", "Bia", "Caio", "Davi", "Eva"));
}

TEST_F(SqlTest, DestruirSqlReleasesAndEmptiesTheReference) {
  std::unique_ptr<TzClientDataSet> reference = Run("select * from Transf");
  // The function takes the caller's pointer by reference and empties it, which is why the same
  // variable can be passed again.
  DestruirSQL(reference);
  EXPECT_EQ(reference, nullptr);
  DestruirSQL(reference);  // an empty reference is accepted
  EXPECT_EQ(reference, nullptr);
}

TEST_F(SqlTest, NomeEmpresaReadsTheCompanyTable) {
  EXPECT_EQ(NomeEmpresa(2, false), "Beta S.A.");
  EXPECT_EQ(NomeEmpresa(1, true), "Alfa Ltda");
  EXPECT_EQ(ErrorOf([] { NomeEmpresa(99, false); }), "Company 99 is not registered.");
  EXPECT_EQ(ErrorOf([] { NomeEmpresa(-1, false); }), "Company -1 is not registered.");
}

// Records the SQL calls reported to the host's observer.
class SqlObserver final : public CallRecorder {
 public:
  void NomeEmpresa(int code, std::string_view result, const Exception* error) override {
    // On an error the result is empty, which leaves two spaces in a row in the recorded text, as
    // in "NomeEmpresa 7  error: ...".
    Add("NomeEmpresa " + std::to_string(code) + " " + std::string(result), error);
  }
  void ExecutarSQL(std::string_view sql, const TParams* params, int rows, const Exception* error) override {
    Add("ExecutarSQL " + std::string(sql) + Describe(params) + " rows " + std::to_string(rows), error);
  }
  void RefreshSQL(const TParams* params, int rows, const Exception* error) override {
    Add("RefreshSQL" + Describe(params) + " rows " + std::to_string(rows), error);
  }
  void DestruirSQL(bool empty) override { calls.push_back(empty ? "DestruirSQL empty" : "DestruirSQL"); }

 private:
  // Writes each parameter as a space, its name, an equals sign and its value, for example "
  // pCodigo=4". A null list gives an empty text, so the loop tests the pointer before it asks for
  // the count.
  static std::string Describe(const TParams* params) {
    std::string text;
    for (int index = 0; params != nullptr && index < params->Count(); ++index) {
      text += " " + params->Items(index).Name() + "=" + params->Items(index).Value().ToString();
    }
    return text;
  }
};

TEST_F(SqlTest, TheModulesSqlCallsAreReportedButNotTheHostsOwnQuery) {
  TParams params;
  TParam& code = params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput);
  code.SetAsInteger(4);
  // Made before the first SQL call so that the list below starts with it. The table setup goes
  // through sqlite3 directly and is not recorded.
  SqlObserver observer;
  auto result = Run("select Nome from Transf where Codigo >= :pCodigo", &params);
  code.SetAsInteger(5);
  RefreshSQL(*result, &params, true);
  EXPECT_THROW(RefreshSQL(*result, nullptr, true), Exception);
  EXPECT_THROW(Run("select * from Nada"), Exception);
  NomeEmpresa(1, false);
  EXPECT_THROW(NomeEmpresa(7, false), Exception);
  DestruirSQL(result);
  DestruirSQL(result);
  // The host's own query runs while the observer is still alive, so its absence from the expected
  // list shows that it is not reported.
  auto own = zrw::runtime::RunQuery("select :pAusente as A", TParams());
  EXPECT_TRUE(own->Fields(0).IsNull());  // the host's query binds a missing parameter as null
  EXPECT_THAT(
      observer.calls,
      ElementsAre("ExecutarSQL select Nome from Transf where Codigo >= :pCodigo pCodigo=4 rows 2",
                  "RefreshSQL pCodigo=5 rows 1",
                  "RefreshSQL rows 0 error: The query's parameter 'pCodigo' has no value.",
                  "ExecutarSQL select * from Nada rows 0 error: The query failed: no such table: Nada.",
                  "NomeEmpresa 1 Alfa Ltda", "NomeEmpresa 7  error: Company 7 is not registered.", "DestruirSQL",
                  "DestruirSQL empty"));
}

TEST(DefaultDatabase, IsNeededToRunAQuery) {
  // The default connection belongs to the whole process, so this test clears it first and does not
  // depend on which tests ran before.
  zrw::runtime::CloseDefaultDatabase();
  EXPECT_FALSE(zrw::runtime::HasDefaultDatabase());
  EXPECT_EQ(ErrorOf([] { ExecutarSQL("select 1", nullptr, true, true, -1, "", nullptr, true); }),
            "No database is open.");
  EXPECT_EQ(ErrorOf([] { NomeEmpresa(1, false); }), "No database is open.");
}

TEST_F(SqlTest, AFailedOpenLeavesNoDefaultConnection) {
  const std::string missing = TemporaryPath();
  // The fixture already has a working connection open. A failed open must drop that one as well,
  // since otherwise later queries would go on against the old database without notice.
  EXPECT_THROW(zrw::runtime::OpenDefaultDatabase(missing), Exception);
  EXPECT_FALSE(zrw::runtime::HasDefaultDatabase());
  EXPECT_EQ(ErrorOf([] { Run("select * from Empresa"); }), "No database is open.");
}

// A query's temporary files are bounded, so a runaway sort ends with an error instead of filling the
// disk; the bound is lowered here so that the test ends in moments. The files' bytes are given back
// when they close, so sorts that fit (about 9 MiB each here) keep running on the same connection.
TEST_F(SqlTest, ARunawaySortEndsWhenItsTemporarySpaceRunsOut) {
  // Opens the same file again, replacing the fixture's connection with one whose bound is 16 << 20
  // bytes, or 16 MiB.
  zrw::runtime::OpenDefaultDatabase(path_, {.temporarySpace = 16 << 20});
  // The limit lies far above the 60000 rows and cuts none of them. It makes the inner order part
  // of the subquery's result; without it SQLite may skip a sort that a mere count does not need.
  const std::string fittingSort =
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
      "select count(*) as N from (select printf('%080d', i) as t from n order by t desc limit 1000000)";
  // Three sorts of about 9 MiB add up to some 27 MiB, so they pass under a 16 MiB bound only if
  // each gives its space back.
  for (int run = 0; run < 3; ++run) EXPECT_EQ(Run(fittingSort)->FieldByName("N").AsInteger(), 60000);
  // This recursion has no end condition, and a sort must take in all its rows before it returns
  // the first, so the bound is what ends it.
  EXPECT_EQ(ErrorOf([] { Run("with recursive n(i) as (select 1 union all select i + 1 from n) select i from n order by i"); }),
            "The query needed more than 16 MiB of temporary space and was interrupted.");
  EXPECT_EQ(Run(fittingSort)->FieldByName("N").AsInteger(), 60000);
}

// The definition's check of a query's placeholders must see the names SQLite binds, or a placeholder it
// misreads passes the check and binds null on SQLite: a name goes on through a multibyte character.
TEST(QueryPlaceholders, AreTheNamesSqliteBinds) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // SQLite's own parser supplies the expected names. The texts put colons inside strings, quoted
  // names, backticks, brackets and notes, where they start no placeholder, and put letters such as
  // é and ã at the start, middle and end of names.
  for (const char* sql : {"select :pAno, :b_1, :c2", "select :pAnoé, :ação, :é1", "select ':no', \"x:no\", :yes -- :no",
                          "select 1 /* :no */, :yes", "select 1 as `x:no`, :yes", "select 1 as [a:no], :yes"}) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> bound;
    // SQLite numbers parameters from 1 and returns each name with its leading colon, which the + 1
    // skips. The name of a bare ? would be null, so the texts above must use named placeholders
    // alone.
    for (int index = 1; index <= sqlite3_bind_parameter_count(statement); ++index)
      bound.emplace_back(sqlite3_bind_parameter_name(statement, index) + 1);
    sqlite3_finalize(statement);
    EXPECT_EQ(zrw::runtime::QueryPlaceholders(sql, zrw::runtime::SqlDialect::Sqlite), bound) << sql;
  }
  sqlite3_close(db);
}

TEST(DefaultDatabase, AMissingFileIsNotCreated) {
  const std::string path = TemporaryPath();
  EXPECT_THAT(ErrorOf([&] { zrw::runtime::OpenDefaultDatabase(path); }),
              StartsWith("Cannot open the database '" + path + "': "));
  // sqlite3_open creates a missing file by default, so a mistyped path would otherwise leave an
  // empty database behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(zrw::runtime::HasDefaultDatabase());
}

TEST(DefaultDatabase, AFileThatIsNotADatabaseIsRefused) {
  const std::string path = TemporaryPath();
  // sqlite3_open does not look at the content by itself; the error at opening time shows that the
  // host reads from the file before it accepts it.
  std::ofstream(path) << "isto não é um banco de dados, apenas texto comum com linhas suficientes\n";
  EXPECT_EQ(ErrorOf([&] { zrw::runtime::OpenDefaultDatabase(path); }),
            "Cannot open the database '" + path + "': file is not a database.");
  std::filesystem::remove(path);
}

}  // namespace
