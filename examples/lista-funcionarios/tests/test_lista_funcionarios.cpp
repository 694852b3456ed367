// The employee list on small datasets: what it prints, in which order, with which counts, where pages
// end, and how it fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examples/lista-funcionarios/module/lista_funcionarios.h"
#include "host/client_dataset.h"
#include "host/dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "runtime/default_database.h"
#include "tests/app/app_test_support.h"

namespace listafunc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zrw::app::testing::RunSql;
using zrw::app::testing::ScratchFolder;

// Runs the employee list on small hand-made datasets and compares what it prints as a list of
// short texts. Print fills a dataset from these structs, attaches the recording printer to the
// report and calls ImprimirInterno. The printer reads the parameters and the current row at the
// moment a section prints, so a value set too late or overwritten too early shows up in its text.
// The fixture opens a scratch database as the default one around each test and holds the company
// register in it.
struct Employee {
  int company;
  int establishment;
  int employee;
};

// Records every printed section as what it shows: the parameters the module set for it and, for an
// employee's line, the row it stands on.
class RecordingPrinter : public ReportPrinter {
 public:
  // The report takes the printer in its constructor, so the printer learns of the report only
  // afterwards. This must happen before the first section prints, since the pointers are null
  // until then.
  void Attach(TzrwReport& report, TDataSet& rows) {
    report_ = &report;
    rows_ = &rows;
  }
  bool PrintSection(int section, SectionCaller) override {
    switch (section) {
      case kEstablishmentHeader:
        events.push_back("header " + Param("pEmpresa") + "/" + Param("pEstab") + " " + Param("pNomeEstab") +
                         " " + Param("pNomeEmpresa"));
        break;
      case kEmployeeLine:
        // Reads the row under the cursor, so the text is right only if the module prints before it
        // moves on.
        events.push_back("employee " + rows_->FieldByName("CodigoFuncContr").AsString());
        break;
      case kEstablishmentFooter:
        events.push_back("establishment " + Param("pEstab") + " " + Param("pNomeEstab") + ": " +
                         Param("pFuncEstab"));
        break;
      case kCompanyFooter:
        events.push_back("company " + Param("pEmpresa") + ": " + Param("pFuncEmpresa"));
        break;
      default:
        // A section number outside the four is recorded too, so that it breaks the expected
        // sequence instead of passing unnoticed.
        events.push_back("section " + std::to_string(section));
    }
    return true;
  }
  // The module counts positions from 1, so the default stopAt of 0 matches none and the run goes
  // to its end.
  bool ShowProgress(int position, int) override { return position == stopAt; }
  void PageEnd() override { events.push_back("page end"); }

  std::vector<std::string> events;
  int stopAt = 0;

 private:
  std::string Param(std::string_view name) const {
    // A parameter that Peek does not find shows as empty text, which makes the comparison fail
    // without dereferencing null.
    const std::string* value = report_->GetParams().Peek(name);
    return value != nullptr ? *value : "";
  }
  TzrwReport* report_ = nullptr;
  TDataSet* rows_ = nullptr;
};

class EmployeeList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Companies 1 and 2 alone are registered; the test of an unregistered company relies on 9
    // being absent.
    RunSql(scratch_ / "db.sqlite",
           "CREATE TABLE Empresa (CodigoEmpresa INTEGER PRIMARY KEY, NomeEmpresa TEXT NOT NULL);"
           "INSERT INTO Empresa VALUES (1, 'Alfa'), (2, 'Beta');");
    zrw::runtime::OpenDefaultDatabase((scratch_ / "db.sqlite").string());
  }
  // Runs before the fixture's members are destroyed, so the database is closed while scratch_
  // still exists.
  void TearDown() override { zrw::runtime::CloseDefaultDatabase(); }

  static void AddFields(TzClientDataSet& rows) {
    rows.AddField("CodigoEmpresa", TFieldType::ftInteger);
    rows.AddField("CodigoEstab", TFieldType::ftInteger);
    rows.AddField("NOMEESTAB", TFieldType::ftString);
    rows.AddField("CodigoFuncContr", TFieldType::ftInteger);
  }

  // Establishment n is named "En".
  std::vector<std::string> Print(const std::vector<Employee>& employees) {
    TzClientDataSet rows;
    AddFields(rows);
    for (const Employee& row : employees) {
      // The values stand in the order in which AddFields adds the columns.
      const Variant values[] = {row.company, row.establishment, "E" + std::to_string(row.establishment),
                                row.employee};
      rows.AppendRecord(values);
    }
    return Print(rows);
  }

  std::vector<std::string> Print(TzClientDataSet& rows) {
    TzrwReport report(rows, printer_);
    printer_.Attach(report, rows);
    TListaFuncionarios list(report);
    list.ImprimirInterno();
    // The events collect in the fixture's printer, so a second call in the same test would return
    // those of the first as well.
    return printer_.events;
  }

  ScratchFolder scratch_;
  RecordingPrinter printer_;
};

TEST_F(EmployeeList, ListsEmployeesOncePerEstablishmentWithCountsAndPagePerCompany) {
  // Out of order; employee 3 has two periods in establishment 1 and works in establishment 2 too.
  const auto events = Print({{2, 1, 7}, {1, 2, 5}, {1, 1, 3}, {1, 1, 4}, {1, 2, 3}, {1, 1, 3}});
  // Sorted, establishment 1 has employees 3, 3 and 4 and counts 2; establishment 2 has 3 and 5 and
  // counts 2. The company counts 3 and not 4, because employee 3 is in both.
  EXPECT_THAT(events, ElementsAre("header 1/1 E1 Alfa", "employee 3", "employee 4", "establishment 1 E1: 2",
                                  "header 1/2 E2 Alfa", "employee 3", "employee 5", "establishment 2 E2: 2",
                                  "company 1: 3", "page end", "header 2/1 E1 Beta", "employee 7",
                                  "establishment 1 E1: 1", "company 2: 1"));
}

TEST_F(EmployeeList, PrintsNothingMoreOnceTheUserStopsTheRun) {
  // Progress is reported after a row is printed, so the second employee still appears, while the
  // third and both footers do not.
  printer_.stopAt = 2;
  EXPECT_THAT(Print({{1, 1, 3}, {1, 1, 4}, {1, 1, 5}}),
              ElementsAre("header 1/1 E1 Alfa", "employee 3", "employee 4"));
}

TEST_F(EmployeeList, PrintsNothingWithoutRows) { EXPECT_THAT(Print({}), IsEmpty()); }

TEST_F(EmployeeList, AMissingKeyColumnFailsBeforeAnythingIsPrinted) {
  // CodigoEstab and NOMEESTAB are both absent; the run looks up CodigoEstab first, so the message
  // names that one.
  TzClientDataSet rows;
  rows.AddField("CodigoEmpresa", TFieldType::ftInteger);
  rows.AddField("CodigoFuncContr", TFieldType::ftInteger);
  const Variant values[] = {1, 3};
  rows.AppendRecord(values);
  try {
    Print(rows);
    ADD_FAILURE() << "the run did not raise";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Field 'CodigoEstab' not found.");
  }
  // The printer belongs to the fixture, so its events can still be read after the exception has
  // ended the run.
  EXPECT_THAT(printer_.events, IsEmpty());
}

TEST_F(EmployeeList, ACompanyMissingFromTheRegisterEndsTheRunWithItsCode) {
  try {
    // The run gets through company 1 and raises when it looks up the name of company 9 on opening
    // that group.
    Print({{1, 1, 3}, {9, 1, 4}});
    ADD_FAILURE() << "the run did not raise";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Company 9 is not registered.");
  }
}

TEST_F(EmployeeList, AKeyThatIsNotAWholeNumberEndsTheRunNamingTheColumn) {
  TzClientDataSet rows;
  rows.AddField("CodigoEmpresa", TFieldType::ftInteger);
  rows.AddField("CodigoEstab", TFieldType::ftString);
  rows.AddField("NOMEESTAB", TFieldType::ftString);
  rows.AddField("CodigoFuncContr", TFieldType::ftInteger);
  // The text stands in a string column, so the row itself can be built and the failure comes when
  // the run reads the key as an integer.
  const Variant values[] = {1, "Matriz", "Matriz", 3};
  rows.AppendRecord(values);
  try {
    Print(rows);
    ADD_FAILURE() << "the run did not raise";
  } catch (const Exception& error) {
    EXPECT_THAT(error.Message(), ::testing::HasSubstr("CodigoEstab"));
  }
}

}  // namespace
}  // namespace listafunc
