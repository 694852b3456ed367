// The transferred-employee notice, against a real SQLite database with TransfFuncSaida and Funcionario.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Section 15 must show this text exactly, accents included, as the second line of a notice, after
// a blank one.
const std::string kNotice =
    "Funcionários transferidos de filial/empresa com Rateio Gerencial, deve-se transferir os valores das "
    "provisões entre filiais manualmente na Contabilidade";

// Compared character for character with the SQL the host records, so even the two spaces after
// :pCodigoEmpresa count. "order by 2" sorts by the second selected column, NomeFunc. The join
// matches company as well as employee code, because codes repeat between companies.
const std::string kNoticeQuery =
    "select t.CodigoFuncContr,f.NomeFunc from TransfFuncSaida t join Funcionario f on "
    "t.CodigoEmpresa=f.CodigoEmpresa "
    "and t.CodigoFuncContr=f.CodigoFuncContr where t.CodigoEmpresa = :pCodigoEmpresa  and t.DataTransf >= "
    ":pDataIni "
    "and t.DataTransf < :pDataFin order by 2";

// The notice's prints: pTransfFunc as each section 15 showed it.
std::vector<std::string> NoticeLines(const RecordingHost& host) {
  std::vector<std::string> lines;
  for (const HostCall& call : host.Of("RepPrintSection")) {
    // The comma keeps a section such as 150 from matching. A section printed while pTransfFunc has
    // no value appears as "(unset)", which keeps it apart from the deliberate blank line that
    // opens a notice.
    if (call.args.starts_with("15,")) lines.push_back(call.Shown("pTransfFunc").value_or("(unset)"));
  }
  return lines;
}

std::size_t CodePoints(const std::string& text) {
  std::size_t count = 0;
  // In UTF-8 each byte after the first of a character has the form 10xxxxxx, so only the other
  // bytes are counted. "ã" is C3 A3: C3 adds one, A3 masked with C0 gives 80 and adds nothing.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// One company of one row, whose employees the tests transfer.
class TransferNotice : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so database rows and recorded calls never carry over
  // from one test to the next.
  TransferNotice() : session_(Rows().company(1)) {}

  TestDatabase& Db() { return session_.Db(); }
  RecordingHost& Host() { return session_.Host(); }

  ReportSession session_;
};

TEST_F(TransferNotice, ACompanyWithoutTransfersPrintsNoNoticeSection) {
  // The session's competence is 15/11/2026, so a transfer on 31 October lies one day before the
  // range. The query still runs once, finds nothing, and then neither the blank line nor the
  // heading may be printed.
  Db().employee(1, 57, "Maria Souza").transfer(1, 57, "2026-10-31");
  session_.Run();
  EXPECT_THAT(NoticeLines(Host()), IsEmpty());
  EXPECT_EQ(Host().Count("ExecutarSQL"), 1);
}

TEST_F(TransferNotice, OneTransferPrintsABlankLineTheNoticeAndTheEmployee) {
  Db().employee(1, 57, "Maria Souza").transfer(1, 57, "2026-11-10");
  session_.Run();
  // An employee line is three spaces, the code, " - " and the name.
  EXPECT_THAT(NoticeLines(Host()), ElementsAre("", kNotice, "   57 - Maria Souza"));
  EXPECT_EQ(CodePoints(kNotice), 152u);
  // The trace marks who asked for each section: the report prints its own up to the company
  // footer, 13, and the plugin then prints section 15 once for each of the three lines.
  EXPECT_THAT(Host().Trace({"RepPrintSection"}),
              ElementsAre("RepPrintSection(14,report)=true", "RepPrintSection(14,report)=true",
                          "RepPrintSection(14,report)=true", "RepPrintSection(8,report)=true",
                          "RepPrintSection(9,report)=true", "RepPrintSection(10,report)=true",
                          "RepPrintSection(11,report)=true", "RepPrintSection(13,report)=true",
                          "RepPrintSection(15,plugin)=true", "RepPrintSection(15,plugin)=true",
                          "RepPrintSection(15,plugin)=true"));
}

TEST_F(TransferNotice, SeveralTransfersFollowInNameOrder) {
  // Codes, names and dates are arranged so that only sorting by name passes: insertion and date
  // order would give 3, 1, 2 and code order 1, 2, 3, while name order gives 2, 1, 3.
  Db().employee(1, 3, "Carla").employee(1, 1, "Bruno").employee(1, 2, "Alice");
  Db().transfer(1, 3, "2026-11-02").transfer(1, 1, "2026-11-03").transfer(1, 2, "2026-11-04");
  session_.Run();
  EXPECT_THAT(NoticeLines(Host()), ElementsAre("", kNotice, "   2 - Alice", "   1 - Bruno", "   3 - Carla"));
}

TEST_F(TransferNotice, TheQueryIsTheMonthsHalfOpenRangeOfTheEndedCompany) {
  session_.Run();
  const std::vector<HostCall> queries = Host().Of("ExecutarSQL");
  // Stops the test here when the count is wrong, since the next lines index the first element.
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].sql, kNoticeQuery);
  EXPECT_EQ(queries[0].args,
            "pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,pDataFin:date=2026-12-01 00:00:00");
}

TEST_F(TransferNotice, EachDateIsReadAfreshFromPCompet) {
  session_.Run();
  // One notice needs two bounds, and each is worked out from its own read of the parameter, hence
  // exactly two reads.
  EXPECT_THAT(Host().Trace({"GetValues"}), ::testing::Contains("GetValues(pCompet)=\"15/11/2026\"").Times(2));
}

TEST(TransferNoticeRange, ACompetenceAnywhereInTheMonthGivesTheSameRange) {
  // Full dates in both notations, a date with a time, and a month without a day must all reduce to
  // 1 November up to, but not including, 1 December. Each form gets a session of its own, with the
  // parameter set before the run.
  for (const char* competence : {"15/11/2026", "01/11/2026", "2026-11-30 23:59:59", "11/2026", "2026-11"}) {
    ReportSession session{Rows()};
    session.Param("pCompet", competence);
    session.Run();
    const std::vector<HostCall> queries = session.Host().Of("ExecutarSQL");
    ASSERT_EQ(queries.size(), 1u) << competence;
    EXPECT_EQ(queries[0].args,
              "pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,pDataFin:date=2026-12-01 00:00:00")
        << competence;
  }
}

TEST(TransferNoticeRange, EveryTransferDatedInTheMonthAtAnyTimeIsListed) {
  ReportSession session{Rows()};
  // The rows sit on both edges of the range, with and without a time. If the dates were compared
  // as plain text, "2026-11-01" would sort before "2026-11-01 00:00:00" and B would be lost, while
  // "2026-12-01" would sort before the upper bound and E would slip in. D, at 14:00 on the last
  // day, shows why the upper bound is the next month's first day.
  session.Db()
      .employee(1, 1, "A antes")
      .transfer(1, 1, "2026-10-31 23:59:59")
      .employee(1, 2, "B primeiro dia")
      .transfer(1, 2, "2026-11-01")
      .employee(1, 3, "C ultimo dia")
      .transfer(1, 3, "2026-11-30")
      .employee(1, 4, "D ultimo dia tarde")
      .transfer(1, 4, "2026-11-30 14:00:00")
      .employee(1, 5, "E mes seguinte")
      .transfer(1, 5, "2026-12-01")
      .employee(1, 6, "F mes seguinte hora")
      .transfer(1, 6, "2026-12-01 00:00:00");
  session.Run();
  EXPECT_THAT(NoticeLines(session.Host()), ElementsAre("", kNotice, "   2 - B primeiro dia",
                                                       "   3 - C ultimo dia", "   4 - D ultimo dia tarde"));
}

// Three companies of one row each; only the first and the third have transfers.
class NoticePerCompany : public ::testing::Test {
 protected:
  // Companies 1 and 2 both have an employee 57, so a join on the code alone would put "Outra
  // Pessoa" into company 1's notice. Company 2's transfer falls on the excluded upper bound, which
  // leaves it with nothing to list.
  NoticePerCompany() : session_(Rows().company(1).next().company(2).next().company(3)) {
    session_.Db().employee(1, 57, "Maria Souza").transfer(1, 57, "2026-11-30 14:00:00");
    session_.Db().employee(2, 57, "Outra Pessoa").transfer(2, 57, "2026-12-01");
    session_.Db().employee(3, 8, "Zeca").transfer(3, 8, "2026-11-05");
  }

  ReportSession session_;
};

// The first notice opens the query and later ones refresh it with the next company's number. The
// figure after each call matches the rows found: 1, 0 and 1. The bounds are typed date in the
// first call and datetime in the refreshes.
TEST_F(NoticePerCompany, EachNoticeListsTheCompanyThatHasJustEnded) {
  session_.Run();
  // The first notice runs while company 2's row is current, the last one at the last row.
  EXPECT_THAT(session_.Host().Trace({"ExecutarSQL", "RefreshSQL"}),
              ElementsAre("ExecutarSQL(pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,"
                          "pDataFin:date=2026-12-01 00:00:00)=1",
                          "RefreshSQL(pCodigoEmpresa:integer=2,pDataIni:datetime=2026-11-01 00:00:00,"
                          "pDataFin:datetime=2026-12-01 00:00:00)=0",
                          "RefreshSQL(pCodigoEmpresa:integer=3,pDataIni:datetime=2026-11-01 00:00:00,"
                          "pDataFin:datetime=2026-12-01 00:00:00)=1"));
  EXPECT_THAT(NoticeLines(session_.Host()),
              ElementsAre("", kNotice, "   57 - Maria Souza", "", kNotice, "   8 - Zeca"));
}

// Collects the first call after each company footer that is not a parameter read or write, since
// those may come in between. Three footers must give one opening of the query and two refreshes.
TEST_F(NoticePerCompany, TheNoticeFollowsItsCompanyFooter) {
  session_.Run();
  std::vector<std::string> afterFooters;
  bool afterCompanyFooter = false;
  for (const HostCall& call : session_.Host().Calls()) {
    if (call.Text() == "RepPrintSection(13,report)=true") {
      afterCompanyFooter = true;
      // Without this the footer would be taken as its own successor.
      continue;
    }
    if (afterCompanyFooter && call.op != "GetValues" && call.op != "SetValues") {
      afterFooters.push_back(call.op);
      afterCompanyFooter = false;
    }
  }
  EXPECT_THAT(afterFooters, ElementsAre("ExecutarSQL", "RefreshSQL", "RefreshSQL"));
}

TEST_F(NoticePerCompany, PTransfFuncKeepsTheLastLineWritten) {
  // The stop comes at the third row's progress call, after the notices of companies 1 and 2 but
  // before that of company 3, which would have left "   8 - Zeca" in the parameter.
  session_.Host().StopAt(3);
  session_.Run();
  // Company 2 had nothing to list, so the line of company 1 stays.
  EXPECT_EQ(session_.Value("pTransfFunc"), "   57 - Maria Souza");
}

TEST_F(NoticePerCompany, TheQueryIsReleasedOnceAfterANormalEnd) {
  session_.Run();
  EXPECT_THAT(session_.Host().Trace({"ExecutarSQL", "RefreshSQL", "DestruirSQL"}).back(),
              "DestruirSQL(result)");
  EXPECT_EQ(session_.Host().Count("DestruirSQL"), 1);
  // The release must be the last host call of all, not just the last of the query calls.
  EXPECT_EQ(session_.Host().Calls().back().Text(), "DestruirSQL(result)");
}

TEST_F(NoticePerCompany, TheQueryIsReleasedAfterAStop) {
  // Only company 1's notice has run when the second progress call answers true, so the query is
  // opened, never refreshed, and still released.
  session_.Host().StopAt(2);
  session_.Run();
  EXPECT_THAT(session_.Host().Trace({"ExecutarSQL", "RefreshSQL", "DestruirSQL", "CSLShowProgress"}),
              ElementsAre("CSLShowProgress(1,3)=false",
                          "ExecutarSQL(pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,"
                          "pDataFin:date=2026-12-01 00:00:00)=1",
                          "CSLShowProgress(2,3)=true", "DestruirSQL(result)"));
}

TEST(NoticeRelease, AnErrorAfterANoticeStillReleasesTheQuery) {
  // The second company's row has no salary: its accumulation raises after company 1's notice.
  ReportSession session(Rows().company(1).next().company(2).salary(Variant()));
  // ErrorOf runs the session itself and returns the message of the error that ended it. The query
  // found no rows here, yet it was opened and so has to be released.
  EXPECT_EQ(ErrorOf(session), "Null value in the column VALORSAL.");
  EXPECT_THAT(session.Host().Trace({"ExecutarSQL", "RefreshSQL", "DestruirSQL"}),
              ElementsAre("ExecutarSQL(pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,"
                          "pDataFin:date=2026-12-01 00:00:00)=0",
                          "DestruirSQL(result)"));
}

TEST(NoticeFailure, ABadCompetenceEndsTheRunWithoutTheNotice) {
  for (const char* competence : {"", "novembro", "15.11.2026"}) {
    ReportSession session{Rows()};
    // This transfer lies in November, so a missing notice is due to the unreadable competence and
    // not to a lack of data.
    session.Db().employee(1, 1, "Ana").transfer(1, 1, "2026-11-10");
    session.Param("pCompet", competence);
    EXPECT_EQ(ErrorOf(session), std::string("'") + competence + "' is not a valid date.") << competence;
    EXPECT_THAT(NoticeLines(session.Host()), IsEmpty()) << competence;
    // The date fails before the query is opened, so there is nothing to release either.
    EXPECT_THAT(session.Host().Trace({"ExecutarSQL", "DestruirSQL"}), IsEmpty()) << competence;
  }
}

TEST(NoticeFailure, AMissingTableEndsTheRunWithTheDatabaseError) {
  ReportSession session{Rows()};
  session.Db().Exec("DROP TABLE TransfFuncSaida");
  const std::string error = ErrorOf(session);
  EXPECT_THAT(error, ::testing::HasSubstr("TransfFuncSaida"));
  EXPECT_THAT(NoticeLines(session.Host()), IsEmpty());
  const std::vector<HostCall> queries = session.Host().Of("ExecutarSQL");
  ASSERT_EQ(queries.size(), 1u);
  // The error recorded with the failed call must be the very one that ends the run, with no
  // rewording on the way.
  EXPECT_EQ(queries[0].error, error);
  // A query that failed to open leaves no result to release.
  EXPECT_THAT(session.Host().Trace({"DestruirSQL"}), IsEmpty());
}

TEST(NoticeFailure, AMissingColumnEndsTheRunWithTheDatabaseError) {
  ReportSession session{Rows()};
  session.Db().employee(1, 1, "Ana").transfer(1, 1, "2026-11-10");
  // The transfer would be listed if the query worked, so the empty notice below comes from the
  // renamed column.
  session.Db().Exec("ALTER TABLE Funcionario RENAME COLUMN NomeFunc TO Nome");
  EXPECT_THAT(ErrorOf(session), ::testing::HasSubstr("NomeFunc"));
  EXPECT_THAT(NoticeLines(session.Host()), IsEmpty());
}

TEST(NoticePrinting, ASectionAnsweringFalseIsNeverAskedAgain) {
  ReportSession session{Rows()};
  session.Db().employee(1, 1, "Ana").transfer(1, 1, "2026-11-10");
  // A notice of three lines makes three calls. Asking again after a false answer would raise the
  // count above three and repeat lines in the list below.
  session.Host().AnswerFalseAlways(15);
  session.Run();
  EXPECT_THAT(session.Host().Trace({"RepPrintSection"}),
              ::testing::Contains("RepPrintSection(15,plugin)=false").Times(3));
  EXPECT_THAT(NoticeLines(session.Host()), ElementsAre("", kNotice, "   1 - Ana"));
}

}  // namespace
}  // namespace velmaro::testing
