// The report object, its parameters, the registry of live report objects, query parameter lists and
// the reporting of the module's calls to the host's observer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/client_dataset.h"
#include "host/dates.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/params.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"
#include "tests/runtime/call_recorder.h"

namespace {

using testing::ElementsAre;

// Records what the report asked of the host, and answers as told.
class RecordingPrinter final : public ReportPrinter {
 public:
  bool PrintSection(int section, SectionCaller caller) override {
    calls.push_back("section " + std::to_string(section) +
                    (caller == SectionCaller::Report ? " report" : " plugin"));
    return printAnswer;
  }
  bool ShowProgress(int position, int count) override {
    calls.push_back("progress " + std::to_string(position) + "/" + std::to_string(count));
    return position == stopAt;
  }
  void PageEnd() override { calls.push_back("page end"); }

  std::vector<std::string> calls;
  bool printAnswer = true;
  int stopAt = -1;
};

// Records the calls reported to the host's observer.
class RecordingObserver final : public CallRecorder {
 public:
  void GetValues(std::string_view name, std::string_view value, const Exception* error) override {
    Add("GetValues " + std::string(name) + "=" + std::string(value), error);
  }
  void SetValues(std::string_view name, std::string_view value, const Exception* error) override {
    Add("SetValues " + std::string(name) + "=" + std::string(value), error);
  }
  void RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) override {
    Add("RepPrintSection " + std::to_string(section) +
            (via == SectionCaller::Report ? " report " : " plugin ") + (result ? "true" : "false"),
        error);
  }
  void CSLShowProgress(int position, int count, bool result, const Exception* error) override {
    Add("CSLShowProgress " + std::to_string(position) + "/" + std::to_string(count) +
            (result ? " true" : " false"),
        error);
  }
  void SetCSLIsPageEnd(bool value, const Exception* error) override {
    Add(std::string("SetCSLIsPageEnd ") + (value ? "true" : "false"), error);
  }
  void SetIndexFieldNames(std::string_view fields, const Exception* error) override {
    Add(std::string("SetIndexFieldNames ").append(fields), error);
  }
  void Locate(std::string_view fields, std::span<const Variant> values, bool result,
              const Exception* error) override {
    std::string line = std::string("Locate ").append(fields);
    for (const Variant& value : values) line.append(" ").append(value.ToString());
    Add(line + (result ? " true" : " false"), error);
  }
};

std::unique_ptr<TzClientDataSet> Rows() {
  auto rows = std::make_unique<TzClientDataSet>();
  rows->AddField("K", TFieldType::ftInteger);
  rows->AppendRecord(std::vector<Variant>{1});
  rows->First();
  return rows;
}

class ReportObject : public testing::Test {
 protected:
  std::unique_ptr<TzClientDataSet> rows = Rows();
  RecordingPrinter printer;
  TzrwReport report{*rows, printer};
};

TEST_F(ReportObject, GivesItsFirstQueryAndNoOther) {
  EXPECT_EQ(&report.GetQueries(0).GetDataQuery(), rows.get());
  EXPECT_THROW(report.GetQueries(1), Exception);
  EXPECT_THROW(report.GetQueries(-1), Exception);
}

TEST_F(ReportObject, PassesSectionsProgressAndPageEndsToThePrinter) {
  printer.stopAt = 2;
  class Plugin final : public TzrwBaseDll {
   public:
    using TzrwBaseDll::TzrwBaseDll;
  } plugin(report);

  EXPECT_TRUE(report.RepPrintSection(3));
  printer.printAnswer = false;
  EXPECT_FALSE(plugin.RepPrintSection(15));
  EXPECT_FALSE(report.CSLShowProgress(1, 2));
  EXPECT_TRUE(report.CSLShowProgress(2, 2));
  report.SetCSLIsPageEnd(false);
  report.SetCSLIsPageEnd(true);
  EXPECT_THAT(printer.calls, ElementsAre("section 3 report", "section 15 plugin", "progress 1/2",
                                         "progress 2/2", "page end"));
  EXPECT_EQ(&plugin.Report(), &report);
}

TEST_F(ReportObject, ReportsTheModulesCallsToTheObserverInOrder) {
  RecordingObserver observer;
  TzpqPowerParam& params = report.GetParams();
  params.SetValues("pNome", "Ana");
  EXPECT_EQ(params.GetValues("pNome"), "Ana");
  EXPECT_EQ(*params.Peek("pNome"), "Ana");  // the host's own read is not a call of the module
  report.RepPrintSection(8);
  report.CSLShowProgress(1, 1);
  report.SetCSLIsPageEnd(true);
  rows->SetIndexFieldNames("K");
  const std::vector<Variant> key{1};
  rows->Locate("K", key);
  EXPECT_THROW(rows->SetIndexFieldNames("Nada"), Exception);
  EXPECT_THAT(observer.calls,
              ElementsAre("SetValues pNome=Ana", "GetValues pNome=Ana", "RepPrintSection 8 report true",
                          "CSLShowProgress 1/1 false", "SetCSLIsPageEnd true", "SetIndexFieldNames K",
                          "Locate K 1 true", "SetIndexFieldNames Nada error: Field 'Nada' not found."));
}

// A printer failing with an error of its own.
class FailingPrinter final : public ReportPrinter {
 public:
  bool PrintSection(int, SectionCaller) override { throw std::runtime_error("Disco cheio."); }
  bool ShowProgress(int, int) override { throw Exception("Progresso indisponível."); }
  void PageEnd() override {}
};

TEST(ReportCalls, AFailingCallIsReportedWithItsErrorWhichGoesOn) {
  std::unique_ptr<TzClientDataSet> rows = Rows();
  FailingPrinter printer;
  TzrwReport report(*rows, printer);
  RecordingObserver observer;
  EXPECT_THROW(report.RepPrintSection(8), std::runtime_error);
  EXPECT_THROW(report.CSLShowProgress(1, 1), Exception);
  EXPECT_THAT(observer.calls, ElementsAre("RepPrintSection 8 report false error: Disco cheio.",
                                          "CSLShowProgress 1/1 false error: Progresso indisponível."));
}

TEST(PowerParam, AnUndefinedNameIsTheEmptyTextAndSetValuesDefinesIt) {
  TzpqPowerParam params;
  EXPECT_EQ(params.GetValues("pQuebra"), "");
  EXPECT_EQ(params.Peek("pQuebra"), nullptr);
  params.SetValues("pQuebra", "2");
  EXPECT_EQ(params.GetValues("pQuebra"), "2");
  params.SetValues("pQuebra", "");
  EXPECT_EQ(params.GetValues("pQuebra"), "");
  ASSERT_NE(params.Peek("pQuebra"), nullptr);
  EXPECT_EQ(params.GetValues("PQUEBRA"), "");  // names match exactly
}

// Enough names to make the store grow several times: each keeps its value, and what Peek gave stays
// where it was until that name is set again.
TEST(PowerParam, ManyNamesKeepTheirValuesAndPeekedTextsStay) {
  TzpqPowerParam params;
  params.SetValues("C1", "primeiro");
  const std::string* first = params.Peek("C1");
  for (int i = 0; i < 1000; ++i)
    params.SetValues(std::string("p").append(std::to_string(i)), std::to_string(i * 7));
  EXPECT_EQ(params.Peek("C1"), first);
  EXPECT_EQ(*first, "primeiro");
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(params.GetValues(std::string("p").append(std::to_string(i))), std::to_string(i * 7)) << i;
  EXPECT_EQ(params.GetValues("p1000"), "");
  EXPECT_EQ(params.GetValues("P1"), "");
}

// A text set again over one of the same length replaces it whole, whatever the length, also when it
// is the stored text itself.
TEST(PowerParam, ATextOfTheSameLengthReplacesTheStoredOne) {
  TzpqPowerParam params;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string name = std::string("p").append(length, 'n');
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    params.SetValues(name, std::string(length, 'z'));
    params.SetValues(name, text);
    EXPECT_EQ(params.GetValues(name), text) << length;
    params.SetValues(name, *params.Peek(name));
    EXPECT_EQ(params.GetValues(name), text) << length;
  }
}

// Names passed from one buffer whose text changes are still told apart by their text.
TEST(PowerParam, ANameIsItsTextNotWhereItLies) {
  for (std::string name : {"pA", "pOrgA", "pOrganogramaA", "pOrganogramaDaEmpresaA"}) {
    TzpqPowerParam params;
    const std::string first = name;
    params.SetValues(name, "1");
    name.back() = 'B';
    const std::string second = name;
    params.SetValues(name, "2");
    EXPECT_EQ(params.GetValues(name), "2") << name;
    name.back() = 'A';
    EXPECT_EQ(params.GetValues(name), "1") << name;
    EXPECT_EQ(params.GetValues(first), "1") << name;
    EXPECT_EQ(params.GetValues(second), "2") << name;
  }
}

TEST(PowerParam, NamesOfMoreThan128CharactersAreRefused) {
  TzpqPowerParam params;
  const std::string longest(128, 'p');
  params.SetValues(longest, "ok");
  EXPECT_EQ(params.GetValues(longest), "ok");
  std::string accented;
  for (int i = 0; i < 128; ++i) accented += "ç";  // 128 characters in 256 bytes
  params.SetValues(accented, "ok");
  EXPECT_EQ(params.GetValues(accented), "ok");

  const std::string tooLong(129, 'p');
  const std::string message = "Parameter name longer than 128 characters: '" + tooLong + "'.";
  RecordingObserver observer;
  for (const auto& call : {std::function<void()>([&] { params.SetValues(tooLong, "x"); }),
                           std::function<void()>([&] { params.GetValues(tooLong); })}) {
    try {
      call();
      FAIL() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
  EXPECT_THAT(observer.calls, ElementsAre("SetValues " + tooLong + "=x error: " + message,
                                          "GetValues " + tooLong + "= error: " + message));
  EXPECT_EQ(params.Peek(tooLong), nullptr);
}

class DerivedReport final : public TzrwReport {
 public:
  using TzrwReport::TzrwReport;
  int extra = 0;
};

TEST(ReportRegistry, KnowsLiveReportsOnly) {
  std::unique_ptr<TzClientDataSet> rows = Rows();
  RecordingPrinter printer;
  auto report = std::make_unique<TzrwReport>(*rows, printer);
  auto derived = std::make_unique<DerivedReport>(*rows, printer);
  const void* reportAddress = report.get();
  const void* derivedAddress = static_cast<TzrwReport*>(derived.get());
  EXPECT_TRUE(IsReportObject(reportAddress));
  EXPECT_TRUE(IsReportObject(derivedAddress));

  report.reset();
  EXPECT_FALSE(IsReportObject(reportAddress));
  EXPECT_TRUE(IsReportObject(derivedAddress));

  int notAReport = 0;
  EXPECT_FALSE(IsReportObject(&notAReport));
  EXPECT_FALSE(IsReportObject(rows.get()));
  EXPECT_FALSE(IsReportObject(nullptr));
  EXPECT_FALSE(IsReportObject(reinterpret_cast<const void*>(0xDEADBEEF)));
  EXPECT_FALSE(IsReportObject(static_cast<const char*>(derivedAddress) + 1));
}

TEST(QueryParams, HoldTypedValuesFoundByNameWithoutRegardToCase) {
  TParams params;
  params.CreateParam(TFieldType::ftInteger, "pCodigoEmpresa", TParamType::ptInput).SetAsInteger(7);
  params.CreateParam(TFieldType::ftDate, "pDataIni", TParamType::ptInput)
      .SetAsDate(EncodeDateTime(2024, 3, 5, 14, 30));
  params.CreateParam(TFieldType::ftDateTime, "pMomento", TParamType::ptInput)
      .SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 30));
  EXPECT_EQ(params.Count(), 3);
  EXPECT_EQ(params.Items(0).Value(), Variant(7));
  EXPECT_EQ(params.Items(1).Value(), Variant(EncodeDateTime(2024, 3, 5)));  // a date has no time of day
  EXPECT_EQ(params.Items(1).DataType(), TFieldType::ftDate);
  EXPECT_EQ(params.Items(2).Value(), Variant(EncodeDateTime(2024, 3, 5, 14, 30)));
  EXPECT_EQ(params.FindParam("PCODIGOEMPRESA"), &params.Items(0));
  EXPECT_EQ(params.FindParam("pDataFin"), nullptr);
  EXPECT_THROW(params.Items(3), Exception);
  EXPECT_THROW(params.Items(-1), Exception);

  TParam& reused = params.Items(0);
  reused.SetAsString("texto");
  EXPECT_EQ(reused.DataType(), TFieldType::ftString);
  EXPECT_EQ(reused.Value(), Variant("texto"));
  EXPECT_EQ(reused.ParamType(), TParamType::ptInput);
}

}  // namespace
