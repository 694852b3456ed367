// `zrw print --trace`: the worked example's exact trace, and the trace under the test switches and
// when the run fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the typical report with its trace written to a file and checks the JSON lines recorded
// there, on good runs and on runs made to stop, refuse sections or fail. Trace does the run, keeps
// its status and output in run_ and returns the lines; With then narrows them to one operation or
// section. A test must therefore call Trace before it looks at run_. Order matters in most checks,
// as the last lines show how a run cleaned up.
class ZrwTraceTest : public TypicalRoadTest {
 protected:
  // Runs the typical road with `options` and returns its trace, Locate lines left out.
  std::vector<std::string> Trace(std::vector<std::string> options, int expectedStatus = 0) {
    // Format none leaves standard output empty, so the trace is the run's whole result. The test's
    // options go after these.
    std::vector<std::string> arguments{"print",    "report.toml", "--db",    "db.sqlite",
                                       "--format", "none",        "--trace", "trace.jsonl"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    run_ = Zrw(arguments);
    // A non-fatal check: the fatal ASSERT macros cannot be used in a function that returns a
    // value. The trace is still read after a mismatch.
    EXPECT_EQ(run_.status, expectedStatus) << run_.err;
    return WithoutLocates(Lines(ReadFile(folder_ / "trace.jsonl")));
  }

  // The lines of `trace` that contain `text`.
  static std::vector<std::string> With(const std::vector<std::string>& trace, std::string_view text) {
    std::vector<std::string> lines;
    // A plain text match that keeps the order. The caller must give enough of the line:
    // '"section": 1' would also catch sections 14 and 15.
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.find(text) != std::string::npos; });
    return lines;
  }

  // The latest run made by Trace; the next call overwrites it.
  ZrwRun run_;
};

TEST_F(ZrwTraceTest, TheTypicalRoadGivesTheExpectedTraceByteForByte) {
  const std::vector<std::string> trace = Trace({});
  EXPECT_EQ(run_.out, "");
  EXPECT_EQ(run_.err, "");
  const std::vector<std::string> expected =
      Lines(ReadFile(SharedTestData("typical-road/expected-trace.jsonl")));
  // Equal sizes are required first, since the loop indexes both lists. Going line by line names
  // the line that differs.
  ASSERT_EQ(trace.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(trace[i], expected[i]) << "line " << i + 1;

  // The whole file, every byte of it but the Locate lines.
  const std::string written = ReadFile(folder_ / "trace.jsonl");
  std::string kept;
  for (std::size_t start = 0; start < written.size();) {
    // One past the line end, or the end of the file if the last line has none: in "ab\ncd" the
    // steps end at 3, then at min(npos, 4) + 1 = 5. The loop's condition keeps an empty file from
    // reaching size() - 1.
    const std::size_t end = std::min(written.find('\n', start), written.size() - 1) + 1;
    const std::string_view line(written.data() + start, end - start);
    if (!line.starts_with(R"({"op": "Locate")")) kept += line;
    start = end;
  }
  EXPECT_EQ(kept, ReadFile(SharedTestData("typical-road/expected-trace.jsonl")));
}

TEST_F(ZrwTraceTest, StopAtAnswersTrueAtThatPositionAndTheRunCleansUp) {
  // Position 1 of 2 answers true, so progress is asked once and never for position 2; the release
  // of the query still comes last.
  const std::vector<std::string> trace = Trace({"--stop-at", "1"}, 1);  // a stopped run fails
  ASSERT_GE(trace.size(), 2U);
  EXPECT_EQ(trace[trace.size() - 2],
            R"({"op": "CSLShowProgress", "position": 1, "count": 2, "result": true})");
  EXPECT_EQ(trace.back(), R"({"op": "DestruirSQL", "empty": true})");
  EXPECT_THAT(With(trace, "CSLShowProgress"), ::testing::SizeIs(1));
}

TEST_F(ZrwTraceTest, SectionFalseRefusesTheFirstKCallsOfThatSection) {
  // 14=2 refuses two calls and then lets the section through. A refused header is asked again, so
  // six headers make 6 + 2 = 8 calls, the first three of them false, false, true.
  const std::vector<std::string> headers = With(Trace({"--section-false", "14=2"}), R"("section": 14)");
  ASSERT_EQ(headers.size(), 8U);  // six headers, the first asked three times
  EXPECT_THAT(std::vector(headers.begin(), headers.begin() + 3),
              ElementsAre(HasSubstr(R"("result": false)"), HasSubstr(R"("result": false)"),
                          HasSubstr(R"("result": true)")));
  EXPECT_THAT(std::vector(headers.begin() + 3, headers.end()),
              ::testing::Each(HasSubstr(R"("result": true)")));
}

TEST_F(ZrwTraceTest, SectionFalseAlwaysRefusesEveryCallThroughTheReportAndThePlugIn) {
  // The option may be repeated, one section each time. The expected status stays 0: refused
  // sections do not make the run fail.
  const std::vector<std::string> trace =
      Trace({"--section-false", "15=always", "--section-false", "8=always"});
  const std::vector<std::string> notices = With(trace, R"("section": 15)");
  EXPECT_EQ(notices.size(), 3U);  // the notice's three lines, each asked once
  EXPECT_THAT(notices, ::testing::Each(HasSubstr(R"("via": "plugin", "result": false)")));
  EXPECT_THAT(With(trace, R"("section": 8)"),
              ElementsAre(R"({"op": "RepPrintSection", "section": 8, "via": "report", "result": false})",
                          R"({"op": "RepPrintSection", "section": 8, "via": "report", "result": false})"));
}

TEST_F(ZrwTraceTest, ACallThatRaisesIsTracedWithItsErrorAndTheTraceIsKept) {
  // Without its row, looking up company 2 raises in the middle of the run, after company 1 was
  // found.
  RunSql(folder_ / "db.sqlite", "DELETE FROM Empresa WHERE CodigoEmpresa = 2;");
  const std::vector<std::string> trace = Trace({}, 1);
  EXPECT_EQ(run_.err, "zrw: Company 2 is not registered.\n");
  ASSERT_GE(trace.size(), 2U);
  // The notice's query of company 1 is released on the way out.
  EXPECT_THAT(std::vector(trace.end() - 2, trace.end()),
              ElementsAre(R"({"op": "NomeEmpresa", "code": 2, "error": "Company 2 is not registered."})",
                          R"({"op": "DestruirSQL", "empty": false})"));
  EXPECT_THAT(With(trace, R"("op": "NomeEmpresa")"), ::testing::SizeIs(2));
}

TEST_F(ZrwTraceTest, ATraceOfARunThatFailsAfterTheSortEndsThere) {
  // The value 9 is read and traced like a good one and refused only after the sort. Exactly four
  // lines are allowed, so any later operation would fail the test.
  const std::vector<std::string> trace = Trace({"--param", "pQuebra=9"}, 1);
  EXPECT_EQ(run_.err, "zrw: Valor de pQuebra inválido: 9.\n");
  EXPECT_THAT(trace, ElementsAre(R"({"op": "GetValues", "name": "pQuebra", "value": "9"})",
                                 R"({"op": "GetValues", "name": "pQuebraPagina", "value": "1"})",
                                 R"({"op": "GetValues", "name": "poStepFuncionario", "value": "0"})",
                                 HasSubstr(R"({"op": "SetIndexFieldNames", )")));
}

}  // namespace
}  // namespace zrw::app::testing
