// The employee list's run: one pass over the ordered rows with breaks on establishment and company.
#include "examples/lista-funcionarios/module/lista_funcionarios.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/client_dataset.h"
#include "host/field.h"
#include "host/payroll.h"
#include "host/zrw_report.h"

namespace listafunc {
namespace {

// Prints a list with group breaks by comparing each row's key with the one before it. Execute
// sorts the dataset, then for each row closes the groups that the row has left, opens those it
// enters and prints the employee; previous_ carries the state between rows and is empty until the
// first row is done. Closing has to come before opening, because the footers show parameters and
// counters that opening overwrites for the next group.
struct RowKey {
  std::int32_t company = 0;
  std::int32_t establishment = 0;
  std::int32_t employee = 0;

  bool SameEstablishment(const RowKey& other) const {
    return company == other.company && establishment == other.establishment;
  }
  friend bool operator==(const RowKey&, const RowKey&) = default;
};

class EmployeeListRun {
 public:
  explicit EmployeeListRun(TzrwReport& report)
      : report_(report),
        params_(report.GetParams()),
        rows_(CDS(report.GetQueries(0).GetDataQuery())),
        company_(rows_.FieldByName("CodigoEmpresa")),
        establishment_(rows_.FieldByName("CodigoEstab")),
        establishmentName_(rows_.FieldByName("NOMEESTAB")),
        employee_(rows_.FieldByName("CodigoFuncContr")) {}

  void Execute() {
    // The breaks and the duplicate check compare neighbouring rows, so the rows of a group must be
    // adjacent. Unsorted, one establishment could get several headers and footers.
    rows_.SetIndexFieldNames("CodigoEmpresa;CodigoEstab;CodigoFuncContr");
    const int count = rows_.RecordCount();
    int position = 0;
    while (!rows_.Eof()) {
      const RowKey key = CurrentKey();
      if (previous_) CloseGroupsLeft(*previous_, &key);
      OpenGroupsEntered(key);
      // An empty optional is unequal to any key, so the first row prints too. A second row with
      // key (1, 1, 3) right after the first is skipped.
      if (previous_ != key) PrintEmployee(key);
      previous_ = key;
      rows_.Next();
      // Stopping here skips the closing call below, so the groups still open get no footers.
      if (report_.CSLShowProgress(++position, count)) return;
    }
    if (previous_) CloseGroupsLeft(*previous_, nullptr);
  }

 private:
  RowKey CurrentKey() const {
    return {company_.AsInteger(), establishment_.AsInteger(), employee_.AsInteger()};
  }

  // The footers of the groups that `next` (null at the end) is not in.
  void CloseGroupsLeft(const RowKey& last, const RowKey* next) {
    // From (1, 1, 4) to (1, 2, 3) the establishment's footer prints but not the company's; to (2,
    // 1, 7) both print, the inner one first.
    if (next != nullptr && next->SameEstablishment(last)) return;
    params_.SetValues("pFuncEstab", std::to_string(establishmentEmployees_));
    report_.RepPrintSection(kEstablishmentFooter);
    if (next != nullptr && next->company == last.company) return;
    params_.SetValues("pFuncEmpresa", std::to_string(companyEmployees_.size()));
    report_.RepPrintSection(kCompanyFooter);
  }

  void OpenGroupsEntered(const RowKey& key) {
    if (!previous_ || previous_->company != key.company) {
      // The first company has no page before it to end.
      if (previous_) report_.SetCSLIsPageEnd(true);
      params_.SetValues("pEmpresa", std::to_string(key.company));
      params_.SetValues("pNomeEmpresa", NomeEmpresa(key.company, false));
      companyEmployees_.clear();
    }
    if (!previous_ || !previous_->SameEstablishment(key)) {
      params_.SetValues("pEstab", std::to_string(key.establishment));
      params_.SetValues("pNomeEstab", establishmentName_.AsString());
      report_.RepPrintSection(kEstablishmentHeader);
      establishmentEmployees_ = 0;
    }
  }

  void PrintEmployee(const RowKey& key) {
    report_.RepPrintSection(kEmployeeLine);
    ++establishmentEmployees_;
    // The set ignores an employee already met in another establishment of the company, which a
    // plain counter would count twice.
    companyEmployees_.insert(key.employee);
  }

  TzrwReport& report_;
  TzpqPowerParam& params_;
  TzClientDataSet& rows_;
  TField& company_;
  TField& establishment_;
  TField& establishmentName_;
  TField& employee_;
  std::optional<RowKey> previous_;
  int establishmentEmployees_ = 0;
  std::unordered_set<std::int32_t> companyEmployees_;
};

}  // namespace

std::string TListaFuncionarios::Versao() { return "[versao: 1.0.0.0]"; }

void TListaFuncionarios::ImprimirInterno() {
  EmployeeListRun run(Report());
  run.Execute();
}

}  // namespace listafunc
