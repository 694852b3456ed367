// SQL on a real PostgreSQL server through the host's utilities: the types, exact decimals, bound
// parameters and the placeholders that are not, the READ ONLY transaction, the statement timeout,
// results larger than a fetch, and the errors (no server, a refused password, no such table, a lost
// connection), none of which shows a password.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
#include "runtime/default_database.h"
#include "runtime/postgres_session.h"
#include "runtime/run_query.h"
#include "tests/runtime/error_of.h"
#include "tests/support/postgres_schema.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using zrw::testing::PostgresSchema;

// A schema of its own with the companies, open as the host's default connection.
class PostgresTest : public testing::Test {
 protected:
  PostgresTest() {
    schema_.Exec(R"(
      CREATE TABLE Empresa (CodigoEmpresa integer PRIMARY KEY, NomeEmpresa text);
      INSERT INTO Empresa VALUES (1, 'Alfa Ltda'), (2, 'Beta S.A.');
    )");
    Open();
  }
  ~PostgresTest() override { zrw::runtime::CloseDefaultDatabase(); }

  void Open(zrw::runtime::ConnectionOptions options = {}) {
    zrw::runtime::OpenDefaultDatabase(schema_.Uri(), options);
  }

  static std::unique_ptr<TzClientDataSet> Run(std::string_view sql, const TParams* params = nullptr,
                                              bool readOnly = true) {
    return CDS(ExecutarSQL(sql, params, readOnly, true, -1, "", nullptr, true));
  }

  static std::vector<std::string> Column(TzClientDataSet& dataset, std::string_view field) {
    std::vector<std::string> values;
    for (dataset.First(); !dataset.Eof(); dataset.Next()) values.push_back(dataset.FieldByName(field).AsString());
    return values;
  }

  PostgresSchema schema_;
};

TEST_F(PostgresTest, EachTypeOfTheTableBecomesItsFieldType) {
  schema_.Exec(R"(
    CREATE TABLE Tipos (A smallint, B integer, C bigint, D numeric(18,4), E real, F double precision,
                        G text, H varchar(10), I char(3), J date, K timestamp, L timestamptz, M boolean);
    INSERT INTO Tipos VALUES (-32768, 2147483647, 9223372036854775807, 12345678901234.5678, 0.5, 0.1,
                              'texto', 'vc', 'ab', '2024-02-29', '2024-03-31 23:59:59.999',
                              '2024-03-31 20:30:00-03', true);
    INSERT INTO Tipos VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
  )");
  auto result = Run("select * from Tipos");
  const std::vector<std::pair<TFieldType, Variant>> expected = {
      {TFieldType::ftInteger, Variant(-32768)},
      {TFieldType::ftInteger, Variant(2147483647)},
      {TFieldType::ftInteger, Variant(std::int64_t{9223372036854775807})},
      {TFieldType::ftBCD, Variant(Decimal::Parse("12345678901234.5678"))},
      {TFieldType::ftFloat, Variant(0.5)},
      {TFieldType::ftFloat, Variant(0.1)},
      {TFieldType::ftString, Variant("texto")},
      {TFieldType::ftString, Variant("vc")},
      {TFieldType::ftString, Variant("ab ")},  // char(n) keeps its blanks, as the server gives it
      {TFieldType::ftDate, Variant(EncodeDateTime(2024, 2, 29))},
      {TFieldType::ftDateTime, Variant(EncodeDateTime(2024, 3, 31, 23, 59, 59, 999))},
      {TFieldType::ftDateTime, Variant(EncodeDateTime(2024, 3, 31, 23, 30))},  // in UTC
      {TFieldType::ftInteger, Variant(1)},
  };
  ASSERT_EQ(result->FieldCount(), static_cast<int>(expected.size()));
  for (int index = 0; index < result->FieldCount(); ++index) {
    TField& field = result->Fields(index);
    EXPECT_EQ(field.DataType(), expected[static_cast<std::size_t>(index)].first) << field.FieldName();
    EXPECT_EQ(field.Value(), expected[static_cast<std::size_t>(index)].second) << field.FieldName();
  }
  result->Next();
  for (int index = 0; index < result->FieldCount(); ++index)
    EXPECT_TRUE(result->Fields(index).IsNull()) << result->Fields(index).FieldName();
}

TEST_F(PostgresTest, DatesBeyondTheYearsOfTheRuntimeAreRefusedByColumn) {
  EXPECT_EQ(Run("select date '9999-12-31' as D")->Fields(0).Value(), Variant(EncodeDateTime(9999, 12, 31)));
  EXPECT_EQ(Run("select timestamp '0001-01-01 00:00' as D")->Fields(0).Value(), Variant(EncodeDateTime(1, 1, 1)));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"date '10000-01-01'", "Value '10000-01-01' does not fit the field d of type date."},
      {"date '32768-01-01'", "Value '32768-01-01' does not fit the field d of type date."},
      {"date '65536-01-01'", "Value '65536-01-01' does not fit the field d of type date."},
      {"date '5874897-12-31'", "Value '5874897-12-31' does not fit the field d of type date."},
      {"date '0001-12-31 BC'", "Value '0001-12-31 BC' does not fit the field d of type date."},
      {"timestamp '294276-12-31 23:59:59'", "Value '294276-12-31 23:59:59' does not fit the field d of type date and time."},
      {"timestamp '4713-01-01 12:00 BC'", "Value '4713-01-01 12:00:00 BC' does not fit the field d of type date and time."},
      {"timestamptz '10000-01-01 00:00+00'", "Value '10000-01-01 00:00:00' does not fit the field d of type date and time."},
  };
  for (const auto& [value, message] : cases) {
    const std::string query = "select " + value + " as D";
    EXPECT_EQ(ErrorOf([&] { Run(query); }), message);
  }
}

TEST_F(PostgresTest, NumericsAreExactUpToEighteenDigitsAndOthersAreRefusedByColumn) {
  auto exact = Run(
      "select v from (values (1, 12345678901234.5678::numeric), (2, -99999999999999.9999), (3, 0.1 + 0.2),"
      " (4, 1.50000000), (5, 100000000), (6, 0.0001)) as t(k, v) order by k");
  EXPECT_THAT(Column(*exact, "v"),
              ElementsAre("12345678901234.5678", "-99999999999999.9999", "0.3", "1.5", "100000000", "0.0001"));
  EXPECT_EQ(ErrorOf([] { Run("select 1.23456::numeric as Taxa"); }),
            "Value '1.23456' does not fit the field taxa of type decimal.");
  EXPECT_EQ(ErrorOf([] { Run("select 123456789012345::numeric as Grande"); }),
            "Value '123456789012345' does not fit the field grande of type decimal.");
  EXPECT_EQ(ErrorOf([] { Run("select 'NaN'::numeric as Nada"); }), "Value 'NaN' does not fit the field nada of type decimal.");
}

TEST_F(PostgresTest, ATypeTheRuntimeCannotHoldIsNamedWithItsColumn) {
  EXPECT_EQ(ErrorOf([] { Run(R"(select 1 as "Certo", '{"a": 1}'::json as "Dados")"); }),
            "The field Dados is of type json, which the runtime does not keep; convert it in the query (to text, for "
            "example).");
  EXPECT_EQ(ErrorOf([] { Run("select 'infinity'::date as Fim"); }), "Value 'infinity' does not fit the field fim of type date.");
}

TEST_F(PostgresTest, PlaceholdersBindByNameAndQuotedColonsStayText) {
  TParams params;
  params.CreateParam(TFieldType::ftString, "pNome", TParamType::ptInput).SetAsString("O'Brien: 'x'");
  params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput).SetAsInteger(2);
  auto result = Run(
      "select ':pNome' as a, \"x:pCodigo\".b, $$:pNome$$ as c, E'\\':pNome' as d, :pnome as e,"
      " 7::text as f, :PCODIGO + :pCodigo as g -- :pAusente\n"
      " /* :pAusente /* :pAusente */ */, $é$:pNome$é$ as h from (select 1 as b) as \"x:pCodigo\"",
      &params);
  EXPECT_EQ(result->FieldByName("a").AsString(), ":pNome");
  EXPECT_EQ(result->FieldByName("b").AsString(), "1");
  EXPECT_EQ(result->FieldByName("c").AsString(), ":pNome");
  EXPECT_EQ(result->FieldByName("d").AsString(), "':pNome");
  EXPECT_EQ(result->FieldByName("e").AsString(), "O'Brien: 'x'");
  EXPECT_EQ(result->FieldByName("f").AsString(), "7");
  EXPECT_EQ(result->FieldByName("g").AsString(), "4");
  EXPECT_EQ(result->FieldByName("h").AsString(), ":pNome");
  EXPECT_EQ(ErrorOf([] { Run("select :pAusente as x"); }), "The query's parameter 'pAusente' has no value.");
}

TEST_F(PostgresTest, ParametersCarryTheirTypesAndTextTakesTheTypeOfItsPlace) {
  schema_.Exec(R"(
    CREATE TABLE Transf (Codigo integer, DataTransf timestamp, Dia date);
    INSERT INTO Transf VALUES (1, '2026-10-31 23:59:59', '2026-10-31'), (2, '2026-11-01', '2026-11-01'),
      (3, '2026-11-30 14:00:00', '2026-11-30'), (4, '2026-12-01', '2026-12-01');
  )");
  TParams params;
  params.CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput).SetAsDate(EncodeDateTime(2026, 11, 1));
  params.CreateParam(TFieldType::ftDate, "pDataFin", TParamType::ptInput).SetAsDate(EncodeDateTime(2026, 12, 1));
  params.CreateParam(TFieldType::ftString, "pMinimo", TParamType::ptInput).SetAsString("2");
  params.CreateParam(TFieldType::ftString, "pDia", TParamType::ptInput).SetAsString("30/11/2026");
  auto month = Run(
      "select Codigo from Transf where DataTransf >= :pDataIni and DataTransf < :pDataFin and Codigo >= :pMinimo"
      " order by Codigo",
      &params);
  EXPECT_THAT(Column(*month, "Codigo"), ElementsAre("2", "3"));
  auto day = Run("select Codigo from Transf where Dia = :pDia", &params);
  EXPECT_THAT(Column(*day, "Codigo"), ElementsAre("3"));

  TParams instant;
  instant.CreateParam(TFieldType::ftDateTime, "pAte", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2026, 11, 30, 14, 0, 0));
  auto upTo = Run("select count(*) as n from Transf where DataTransf <= :pAte", &instant);
  EXPECT_EQ(upTo->Fields(0).AsInteger(), 3);
}

// The rows of a query come by a COPY, which takes no parameters: each value is written into the
// statement as a literal of its type, and reads back as it was bound, whatever its characters.
TEST_F(PostgresTest, ParameterValuesReadBackExactlyWhateverTheirCharacters) {
  const std::vector<std::string> texts = {"O'Brien \\ 'x'", "$1 :pTexto $$ $a$", "linha\nnova\t", "", "é ü 中"};
  for (const std::string& text : texts) {
    TParams params;
    params.CreateParam(TFieldType::ftString, "pTexto", TParamType::ptInput).SetAsString(text);
    params.CreateParam(TFieldType::ftInteger, "pColuna", TParamType::ptInput).SetAsInteger(2);
    auto result = Run("select :pTexto as t, length(:pTexto) as n from (values (2), (1)) as v(x) order by :pColuna, x;", &params);
    SCOPED_TRACE(text);
    // An integer parameter in ORDER BY is a value, not the position of a column: the order is x's.
    EXPECT_THAT(Column(*result, "t"), ElementsAre(text, text));
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_EQ(result->FieldByName("n").AsInteger(), characters);
  }
  TParams none;
  none.CreateParam(TFieldType::ftInteger, "pNada", TParamType::ptInput);
  auto result = Run("select :pNada::integer is null as nulo, 1 as um -- a comment to the end", &none);
  EXPECT_EQ(result->FieldByName("nulo").AsInteger(), 1);
}

TEST_F(PostgresTest, ReadOnlyStatementsCannotWriteWhateverTheSqlSays) {
  const auto refused = [](std::string_view sql) { return ErrorOf([sql] { Run(sql); }); };
  EXPECT_THAT(refused("insert into Empresa values (3, 'Gama') returning CodigoEmpresa"),
              HasSubstr("cannot execute INSERT in a read-only transaction"));
  EXPECT_THAT(refused("with apagadas as (delete from Empresa returning *) select * from apagadas"),
              HasSubstr("read-only transaction"));
  EXPECT_THAT(ErrorOf([] { zrw::runtime::RunQuery("update Empresa set NomeEmpresa = 'x'", TParams()); }),
              HasSubstr("read-only transaction"));
  EXPECT_THAT(Column(*Run("select NomeEmpresa from Empresa order by 1"), "NomeEmpresa"),
              ElementsAre("Alfa Ltda", "Beta S.A."));

  auto written = Run("insert into Empresa values (3, 'Gama') returning CodigoEmpresa", nullptr, false);
  EXPECT_EQ(written->Fields(0).AsInteger(), 3);
  EXPECT_EQ(NomeEmpresa(3, false), "Gama");
}

TEST_F(PostgresTest, AQueryPastTheStatementTimeoutEndsWithAClearError) {
  Open({std::chrono::seconds(1), {}});
  EXPECT_THAT(ErrorOf([] { Run("select pg_sleep(5)"); }),
              AllOf(StartsWith("The query passed the time limit of 1 s on the PostgreSQL server "),
                    HasSubstr("database zrw_test")));
  // The connection stays usable afterwards.
  EXPECT_EQ(NomeEmpresa(1, false), "Alfa Ltda");
}

TEST_F(PostgresTest, TheTimeoutBoundsTheWholeQueryNotEachFetch) {
  Open({std::chrono::seconds(1), {}});
  // Each fetch of 10,000 rows sleeps 0.6 s: every one keeps within the second, the three do not.
  EXPECT_THAT(ErrorOf([] {
                Run("select n, pg_sleep(case when n % 10000 = 1 then 0.6 else 0 end)::text as pausa"
                    " from generate_series(1, 30000) as n");
              }),
              StartsWith("The query passed the time limit of 1 s on the PostgreSQL server "));
}

TEST_F(PostgresTest, ResultsLargerThanOneFetchArriveWhole) {
  auto result = Run("select n, 'linha ' || n as t from generate_series(1, 25001) as n ;\n");
  EXPECT_EQ(result->RecordCount(), 25001);
  double sum = 0;
  for (result->First(); !result->Eof(); result->Next()) sum += result->Fields(0).AsFloat();
  EXPECT_EQ(sum, 25001.0 * 25002.0 / 2.0);
  EXPECT_EQ(result->Fields(1).AsString(), "linha 25001");
  auto empty = Run("select n from generate_series(1, 0) as n");
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(empty->FieldCount(), 1);
}

TEST_F(PostgresTest, RefreshSqlAndNomeEmpresaRunOnTheServer) {
  TParams params;
  TParam& code = params.CreateParam(TFieldType::ftInteger, "pCodigo", TParamType::ptInput);
  code.SetAsInteger(1);
  auto result = Run("select NomeEmpresa from Empresa where CodigoEmpresa = :pCodigo", &params);
  EXPECT_EQ(result->Fields(0).AsString(), "Alfa Ltda");
  code.SetAsInteger(2);
  RefreshSQL(*result, &params, true);
  EXPECT_EQ(result->Fields(0).AsString(), "Beta S.A.");
  EXPECT_EQ(NomeEmpresa(2, false), "Beta S.A.");
  EXPECT_EQ(ErrorOf([] { NomeEmpresa(9, false); }), "Company 9 is not registered.");
}

TEST_F(PostgresTest, AFailingStatementNamesTheServerTheDatabaseAndTheReason) {
  EXPECT_THAT(ErrorOf([] { Run("select * from Ausente"); }),
              AllOf(StartsWith("The query failed on the PostgreSQL server "), HasSubstr(", database zrw_test: "),
                    HasSubstr("relation \"ausente\" does not exist")));
}

TEST_F(PostgresTest, AConnectionLostDuringTheRunIsToldAsSuch) {
  auto backend = Run("select pg_backend_pid() as pid");
  schema_.Exec("select pg_terminate_backend(" + backend->Fields(0).AsString() + ")");
  EXPECT_THAT(ErrorOf([] { NomeEmpresa(1, false); }),
              AllOf(StartsWith("The connection to the PostgreSQL server "), HasSubstr("was lost")));
}

TEST(PostgresConnection, UnreachableOrRefusingServersAreNamedWithoutThePassword) {
  const std::string socket = zrw::testing::TestServerSocket();
  struct Case {
    std::string uri;
    std::string start;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"postgresql://zrw@127.0.0.1:1/folha", "Cannot connect to the PostgreSQL server 127.0.0.1:1, "
                                             "database folha: ",
       "Connection refused"},
      {"postgresql:///folha?host=/nonexistent/socket", "Cannot connect to the PostgreSQL server "
                                                       "/nonexistent/socket:5432, database folha: ",
       "No such file or directory"},
      {"postgresql://zrw_password:not-the-secret@/zrw_test?host=" + socket,
       "Cannot connect to the PostgreSQL server " + socket + ":5432, database zrw_test: ",
       "password authentication failed for user \"zrw_password\""},
      {"postgresql:///zrw_test?host=" + socket + "&user=zrw&password=not-the-secret&port=notaport",
       "Cannot connect to the PostgreSQL server ", "invalid integer value \"notaport\""},
      // A URI libpq cannot read: its message quotes the password, in either place, as written.
      {"postgresql://zrw@127.0.0.1:1/folha?password=not-the-secret%zz", "Cannot connect to the PostgreSQL server ",
       "invalid percent-encoded token: \"***\""},
      {"postgresql://zrw:not  the-secret%zz@127.0.0.1:1/folha", "Cannot connect to the PostgreSQL server ",
       "invalid percent-encoded token: \"***\""},
  };
  for (const Case& failing : cases) {
    const std::string message = ErrorOf([&] { zrw::runtime::OpenDefaultDatabase(failing.uri); });
    EXPECT_THAT(message, AllOf(StartsWith(failing.start), HasSubstr(failing.reason), Not(HasSubstr("the-secret"))))
        << failing.uri;
    EXPECT_FALSE(zrw::runtime::HasDefaultDatabase());
  }
}

// A COPY the server starts is ended by the next result, so a loop over the results ends and the
// connection answers the next command.
TEST(PostgresResults, ACopyIsEndedSoTheResultsEnd) {
  struct Case {
    const char* commands;
    std::vector<ExecStatusType> results;
  };
  const std::vector<Case> cases = {
      {"copy (select generate_series(1, 20000)) to stdout", {PGRES_COPY_OUT, PGRES_COMMAND_OK}},
      {"create temporary table t (n integer); copy t from stdin", {PGRES_COMMAND_OK, PGRES_COPY_IN, PGRES_FATAL_ERROR}},
  };
  for (const Case& copy : cases) {
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(zrw::testing::TestServerUri().c_str()),
                                                                  &PQfinish);
    ASSERT_EQ(PQsendQuery(connection.get(), copy.commands), 1) << PQerrorMessage(connection.get());
    std::vector<ExecStatusType> results;
    while (const zrw::runtime::PostgresResult result = zrw::runtime::NextResult(connection.get())) {
      results.push_back(PQresultStatus(result.get()));
    }
    EXPECT_EQ(results, copy.results) << copy.commands;
    const zrw::runtime::PostgresResult next(PQexec(connection.get(), "select 1"));
    EXPECT_EQ(PQresultStatus(next.get()), PGRES_TUPLES_OK) << copy.commands;
  }
}

}  // namespace
