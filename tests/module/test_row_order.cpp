// The row order: the sort lists the options give, sequential and keyed stepping, and a keyed step that
// cannot reach its row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/client_dataset.h"
#include "host/dataset.h"
#include "host/field.h"
#include "host/variant.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each row carries its own number in AJUSTEREMUNERACAO, so the T1 of its detail line tells which row
// it was.
std::vector<std::string> DetailRows(const RecordingHost& host) { return host.ShownAt(8, "T1"); }

struct SortCase {
  const char* pQuebra;
  const char* poStepFuncionario;
  const char* fields;
};
// PQuebra2Step1 for pQuebra 2 and poStepFuncionario 1.
std::string OptionsName(const SortCase& test) {
  return std::string("PQuebra").append(test.pQuebra).append("Step").append(test.poStepFuncionario);
}
void PrintTo(const SortCase& test, std::ostream* out) { *out << OptionsName(test); }

class SortList : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortList, IsGivenToTheDatasetOnce) {
  ReportSession session{Rows()};
  session.Param("pQuebra", GetParam().pQuebra).Param("poStepFuncionario", GetParam().poStepFuncionario);
  session.Run();
  EXPECT_THAT(session.Host().Trace({"SetIndexFieldNames"}),
              ElementsAre(std::string("SetIndexFieldNames(") + GetParam().fields + ")"));
  EXPECT_EQ(CDS(session.Dataset()).IndexFieldNames(), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    OptionPairs, SortList,
    ::testing::Values(
        SortCase{
            "1", "0",
            "COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;CodigoFuncContr;"
            "DATAINICIAL"},
        SortCase{"1", "1",
                 "COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;NOMEFUNC;"
                 "DATAINICIAL"},
        SortCase{"2", "0",
                 "COMPET;CODIGOEMPRESA;CODIGOESTAB;CODIGOLOCALCTB;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;"
                 "CodigoFuncContr;DATAINICIAL"},
        SortCase{"2", "1",
                 "COMPET;CODIGOEMPRESA;CODIGOESTAB;CODIGOLOCALCTB;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;NOMEFUNC;"
                 "DATAINICIAL"}),
    [](const auto& info) { return OptionsName(info.param); });

// A row of a contract that differs from the row before it in one more column; numbered in
// AJUSTEREMUNERACAO when `number` is given.
struct ContractRow {
  int contract;
  Variant value;
  Variant number = Variant();
};

// One row per entry, each a copy of the row before with its contract and its value of `column`.
Rows ContractRows(std::string_view column, const std::vector<ContractRow>& entries) {
  Rows rows = Rows::None();
  for (const ContractRow& entry : entries) {
    rows.next().contract(entry.contract).set(column, entry.value);
    if (!entry.number.IsNull()) rows.set("AJUSTEREMUNERACAO", entry.number);
  }
  return rows;
}

// Rows given out of order, numbered 1 to 4 in the order the sort must give them.
Rows ShuffledRows() {
  return ContractRows(
      "DATAINICIAL",
      {{20, "2025-02-01", 4.0}, {10, "2025-03-01", 2.0}, {20, "2025-01-01", 3.0}, {10, "2025-01-01", 1.0}});
}

TEST(Stepping, BothModesVisitEveryRowOnceInSortOrder) {
  for (const char* pQuebra : {"1", "2"}) {
    ReportSession session(ShuffledRows());
    session.Param("pQuebra", pQuebra);
    session.Run();
    EXPECT_THAT(DetailRows(session.Host()), ElementsAre("1,00", "2,00", "3,00", "4,00")) << pQuebra;
    EXPECT_EQ(session.Host().Count("CSLShowProgress"), 4) << pQuebra;
  }
}

TEST(Stepping, AfterTheRunTheDatasetStandsOnTheLastRowProcessed) {
  for (const char* pQuebra : {"1", "2"}) {
    ReportSession session(ShuffledRows());
    session.Param("pQuebra", pQuebra);
    session.Run();
    EXPECT_EQ(session.Dataset().FieldByName("AJUSTEREMUNERACAO").AsFloat(), 4.0) << pQuebra;
  }
}

TEST(Stepping, KeyedSteppingWithOneRow) {
  ReportSession session(Rows().adjustment(1.0, 0, 0, 0, 0));
  session.Param("pQuebra", "2");
  session.Run();
  EXPECT_THAT(DetailRows(session.Host()), ElementsAre("1,00"));
  EXPECT_THAT(session.Host().Trace({"CSLShowProgress"}), ElementsAre("CSLShowProgress(1,1)=false"));
}

TEST(Stepping, KeyedSteppingVisitsRowsThatShareTheirKeyEachOnce) {
  // Ordered by name the rows of contract 1 (one key) are split by contract 2's row.
  ReportSession session(
      ContractRows("NomeFunc", {{1, "Caio", 3.0}, {2, "Bia", 2.0}, {1, "Ana", 1.0}, {1, "Duda", 4.0}}));
  session.Param("pQuebra", "2").Param("poStepFuncionario", "1");
  session.Run();
  EXPECT_THAT(DetailRows(session.Host()), ElementsAre("1,00", "2,00", "3,00", "4,00"));
  EXPECT_THAT(session.Host().Trace({"CSLShowProgress"}),
              ElementsAre("CSLShowProgress(1,4)=false", "CSLShowProgress(2,4)=false",
                          "CSLShowProgress(3,4)=false", "CSLShowProgress(4,4)=false"));
}

// A client dataset whose n-th GotoBookmark goes wrong: it fails, or lands on another row.
class FaultyBookmarks : public TzClientDataSet {
 public:
  enum class Fault { Fails, LandsElsewhere };

  bool GotoBookmark(TBookmark bookmark) override {
    if (++calls_ != faultyCall) return TzClientDataSet::GotoBookmark(bookmark);
    if (fault == Fault::Fails) return false;
    First();
    return TzClientDataSet::GotoBookmark(GetBookmark() == bookmark ? LastRow() : GetBookmark());
  }

  int faultyCall = 0;
  Fault fault = Fault::Fails;

 private:
  TBookmark LastRow() {
    while (!Eof()) Next();
    return GetBookmark();
  }
  int calls_ = 0;
};

struct PositioningCase {
  int faultyLine;
  FaultyBookmarks::Fault fault;
  std::vector<int> sections;  // printed before the error
};
// Line2Fails, Line3LandsElsewhere.
std::string PositioningName(const PositioningCase& test) {
  return std::string("Line")
      .append(std::to_string(test.faultyLine))
      .append(test.fault == FaultyBookmarks::Fault::Fails ? "Fails" : "LandsElsewhere");
}
void PrintTo(const PositioningCase& test, std::ostream* out) { *out << PositioningName(test); }

class FailedPositioning : public ::testing::TestWithParam<PositioningCase> {};

TEST_P(FailedPositioning, EndsTheRunWithTheLine) {
  auto rows = Rows().contract(1).next().contract(2).next().contract(3).build<FaultyBookmarks>();
  rows->faultyCall = GetParam().faultyLine;
  rows->fault = GetParam().fault;
  ReportSession session(std::move(rows));
  session.Param("pQuebra", "2");

  EXPECT_EQ(ErrorOf(session),
            "Linha " + std::to_string(GetParam().faultyLine) + " da ordem de impressão não encontrada.");
  EXPECT_EQ(session.Host().Sections(), GetParam().sections);
  EXPECT_THAT(session.Host().Trace({"DestruirSQL"}), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FailedPositioning,
    ::testing::Values(
        // Line 1 fails in the set-up: not even the page header is printed.
        PositioningCase{1, FaultyBookmarks::Fault::Fails, {}},
        PositioningCase{1, FaultyBookmarks::Fault::LandsElsewhere, {}},
        // A later line fails where the run advances to it, after the rows before it, without footers.
        PositioningCase{2, FaultyBookmarks::Fault::Fails, {14, 14, 8}},
        PositioningCase{3, FaultyBookmarks::Fault::LandsElsewhere, {14, 14, 8, 8}}),
    [](const auto& info) { return PositioningName(info.param); });

// The row key table keeps each value in its own kind: text, double and decimal keys reach their rows,
// and a row holding another key of that kind is still told apart.
TEST(Stepping, KeyedSteppingKeepsKeysOfEveryKind) {
  for (const TFieldType kind : {TFieldType::ftString, TFieldType::ftFloat, TFieldType::ftBCD}) {
    ReportSession session(ShuffledRows().type("SEQ", kind).type("CodigoFuncContr", kind));
    session.Param("pQuebra", "2");
    session.Run();
    EXPECT_THAT(DetailRows(session.Host()), ElementsAre("1,00", "2,00", "3,00", "4,00")) << static_cast<int>(kind);

    auto rows = Rows().contract(1).next().contract(2).next().contract(3).type("CodigoFuncContr", kind)
                    .type("SEQ", kind).build<FaultyBookmarks>();
    rows->faultyCall = 3;
    rows->fault = FaultyBookmarks::Fault::LandsElsewhere;
    ReportSession faulty(std::move(rows));
    faulty.Param("pQuebra", "2");
    EXPECT_EQ(ErrorOf(faulty), "Linha 3 da ordem de impressão não encontrada.") << static_cast<int>(kind);
  }
}

TEST(RowOrder, PQuebraThreeFailsAfterTheSortWithTheDatasetOnItsFirstRow) {
  ReportSession session(ShuffledRows());
  session.Param("pQuebra", "3");
  EXPECT_EQ(ErrorOf(session), "Valor de pQuebra inválido: 3.");
  EXPECT_THAT(session.Host().Trace({"SetIndexFieldNames", "RepPrintSection", "NomeEmpresa"}),
              ElementsAre("SetIndexFieldNames(COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;"
                          "CODIGOCENTROCUSTO;CodigoFuncContr;DATAINICIAL)"));
  EXPECT_EQ(session.Dataset().FieldByName("AJUSTEREMUNERACAO").AsFloat(), 1.0);
}

TEST(RowOrder, UnderPQuebraTwoEachCostCentreIsOneGroupWithinItsAccountingLocation) {
  // Employees alternate between two cost centres; sorted by the cost centre first, each closes once.
  ReportSession session(ContractRows("CodigoCentroCusto", {{1, 200}, {2, 100}, {3, 200}, {4, 100}}));
  session.Param("pQuebra", "2");
  session.Run();
  std::vector<int> footers;
  for (int section : session.Host().Sections()) {
    if (section == 9) footers.push_back(section);
  }
  EXPECT_EQ(footers.size(), 2u);
}

}  // namespace
}  // namespace velmaro::testing
