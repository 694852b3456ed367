// The call trace: one JSON object per line for each traced operation, its keys in a fixed order, and
// "error" in place of the result of a call that raised.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/trace/trace_writer.h"
#include "host/dates.h"
#include "host/field.h"
#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;

class TraceWriterTest : public ::testing::Test {
 protected:
  // Runs the calls on a fresh writer and returns what the file then holds, one element per line.
  std::vector<std::string> Written(const std::function<void(TraceWriter&)>& calls) {
    {
      // Lives in a block of its own so that it is destroyed before the file is read; text still
      // held in a buffer would otherwise be missing from the result.
      TraceWriter trace(file_);
      calls(trace);
    }
    return Lines(ReadFile(file_));
  }

  // Declared before file_, whose path is built from it when the fixture is constructed.
  ScratchFolder folder_;
  std::filesystem::path file_ = folder_ / "trace.jsonl";
};

TEST_F(TraceWriterTest, WritesEveryOperationWithItsKeysInOrder) {
  TParams params;
  params.CreateParam(TFieldType::ftInteger, "pCodigoEmpresa", TParamType::ptInput).SetAsInteger(1);
  // A date without a time; the trace still writes its value with midnight, "2026-11-01 00:00:00",
  // and tells it from a datetime by "type".
  params.CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput)
      .SetAsDate(EncodeDateTime(2026, 11, 1));
  params.CreateParam(TFieldType::ftDateTime, "pDataFin", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2026, 12, 1, 14, 30, 5));
  // One value for each way a variant is written: numbers bare, the text "01.02" in quotes although
  // it looks like a number, a date as quoted text, and an empty variant as null. The five match
  // the five names given to Locate.
  const std::vector<Variant> values{Variant(1), Variant("01.02"), Variant(2.5),
                                    Variant(EncodeDateTime(2025, 6, 15)), Variant()};
  // The last argument of these calls is the exception that the traced call raised; nullptr means
  // that it succeeded and its result is written. DestruirSQL takes none.
  const auto lines = Written([&](TraceWriter& trace) {
    trace.GetValues("pQuebra", "1", nullptr);
    trace.SetValues("pCabecalho", "Outra Empresa: 0 Própria  / Centro de Custo: 200 \"TI\"", nullptr);
    trace.RepPrintSection(14, SectionCaller::Report, true, nullptr);
    trace.RepPrintSection(15, SectionCaller::Plugin, false, nullptr);
    trace.CSLShowProgress(1, 2, false, nullptr);
    trace.SetCSLIsPageEnd(true, nullptr);
    trace.NomeEmpresa(1, "Companhia Um Ltda", nullptr);
    trace.SetIndexFieldNames("COMPET;CODIGOEMPRESA", nullptr);
    trace.Locate("CodigoEmpresa;ClassifOrgan;SEQ;DATAINICIAL;X", values, true, nullptr);
    trace.ExecutarSQL("select 1", &params, 1, nullptr);
    trace.RefreshSQL(&params, 0, nullptr);
    trace.DestruirSQL(false);
  });
  // Lines are compared as whole strings, so a change in the order of the keys or in the blanks
  // after colons and commas fails the test, as does a call that writes no line or more than one.
  EXPECT_THAT(
      lines,
      ElementsAre(
          R"({"op": "GetValues", "name": "pQuebra", "value": "1"})",
          R"({"op": "SetValues", "name": "pCabecalho", "value": "Outra Empresa: 0 Própria  / Centro de Custo: 200 \"TI\""})",
          R"({"op": "RepPrintSection", "section": 14, "via": "report", "result": true})",
          R"({"op": "RepPrintSection", "section": 15, "via": "plugin", "result": false})",
          R"({"op": "CSLShowProgress", "position": 1, "count": 2, "result": false})",
          R"({"op": "SetCSLIsPageEnd", "value": true})",
          R"({"op": "NomeEmpresa", "code": 1, "result": "Companhia Um Ltda"})",
          R"({"op": "SetIndexFieldNames", "fields": "COMPET;CODIGOEMPRESA"})",
          R"({"op": "Locate", "fields": "CodigoEmpresa;ClassifOrgan;SEQ;DATAINICIAL;X", "values": [1, "01.02", 2.5, "2025-06-15 00:00:00", null], "result": true})",
          R"({"op": "ExecutarSQL", "sql": "select 1", "params": [{"name": "pCodigoEmpresa", "type": "integer", "value": "1"}, {"name": "pDataIni", "type": "date", "value": "2026-11-01 00:00:00"}, {"name": "pDataFin", "type": "datetime", "value": "2026-12-01 14:30:05"}], "rows": 1})",
          R"({"op": "RefreshSQL", "params": [{"name": "pCodigoEmpresa", "type": "integer", "value": "1"}, {"name": "pDataIni", "type": "date", "value": "2026-11-01 00:00:00"}, {"name": "pDataFin", "type": "datetime", "value": "2026-12-01 14:30:05"}], "rows": 0})",
          R"({"op": "DestruirSQL", "empty": false})"));
}

TEST_F(TraceWriterTest, ACallThatRaisedCarriesItsErrorInPlaceOfTheResult) {
  // Passed by address to each call below; the writer puts its message under "error".
  const Exception error("Company 3 is not registered.");
  const auto lines = Written([&](TraceWriter& trace) {
    // The empty text stands where the result would go and doesn't reach the trace, which has
    // "error" and no "result" key.
    trace.NomeEmpresa(3, "", &error);
    // A name of 129 characters has to come through whole.
    trace.GetValues(std::string(129, 'p'), "", &error);
    trace.CSLShowProgress(4, 9, false, &error);
    // Without parameters the list is written as an empty array, not left out, and "error" takes
    // the place of "rows".
    trace.ExecutarSQL("select x", nullptr, 0, &error);
  });
  EXPECT_THAT(
      lines,
      ElementsAre(
          R"({"op": "NomeEmpresa", "code": 3, "error": "Company 3 is not registered."})",
          R"({"op": "GetValues", "name": ")" + std::string(129, 'p') +
              R"(", "error": "Company 3 is not registered."})",
          R"({"op": "CSLShowProgress", "position": 4, "count": 9, "error": "Company 3 is not registered."})",
          R"({"op": "ExecutarSQL", "sql": "select x", "params": [], "error": "Company 3 is not registered."})"));
}

// Every text of a line is a valid JSON string however odd the data: escapes where JSON needs them,
// UTF-8 kept as it is, a byte that is no UTF-8 replaced.
TEST_F(TraceWriterTest, TextsAreEscapedWhereJsonNeedsIt) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Matriz 1", R"("Matriz 1")"},
      {"Administração", R"("Administração")"},
      {"a \"b\" c\\d", R"("a \"b\" c\\d")"},
      {"tab\tline\nend\x01", R"("tab\tline\nend\u0001")"},
      {"caf\xe9", "\"caf\xef\xbf\xbd\""},
  };
  const auto lines = Written([&](TraceWriter& trace) {
    for (const auto& [text, json] : cases) trace.SetIndexFieldNames(text, nullptr);
  });
  // Has to hold before the loop, which reads lines[i] for every case; it also shows that a line
  // break inside a text doesn't split its trace line.
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(lines[i], R"({"op": "SetIndexFieldNames", "fields": )" + cases[i].second + "}") << cases[i].first;
  }
}

TEST_F(TraceWriterTest, AnUnwritableFileIsAnError) {
  // The folder "missing" doesn't exist and the writer doesn't create it. The error comes from the
  // constructor, before any call is traced.
  EXPECT_THROW(TraceWriter(folder_ / "missing" / "trace.jsonl"), Exception);
}

}  // namespace
}  // namespace zrw::app::testing
