// The vacation provision report's demo rows: prepared statements and a generator whose every choice
// comes from one seeded sequence, so the content depends on the rows and the seed alone.
#include "examples/provisao-ferias/demo_data.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/i18n/messages.h"
#include "report/contract.h"

namespace zrw::examples {
namespace {

using app::DemoDataOptions;
using app::DemoProgress;
using app::Inserter;
using app::SqliteWriter;

// Employer's charges on vacation pay: INSS, FGTS and PIS on the remuneration with its one-third bonus.
constexpr double kInssRate = 0.20;
constexpr double kFgtsRate = 0.08;
constexpr double kPisRate = 0.01;
constexpr double kMinimumWage = 1412.00;
// Thirty vacation days a year, earned over twelve months, make 2.5 days a month.
constexpr double kVacationDaysPerMonth = 30.0 / 12.0;
// The number of rows between two progress reports.
constexpr int kProgressEvery = 4096;

// Company 1 takes the first name, and from company 11 on the names repeat with the code appended.
// The lists are indexed modulo their length, so adding or moving an entry changes the rows that a
// seed gives.
constexpr std::array kCompanyNames = {
    "Companhia Paulista de Alimentos S.A.",
    "Metalúrgica Vale do Aço Ltda",
    "Transportes Rio Claro Ltda",
    "Comercial Serra Azul Ltda",
    "Têxtil Santa Luzia S.A.",
    "Laticínios Campo Verde Ltda",
    "Construtora Horizonte Ltda",
    "Farmácias Bem Estar S.A.",
    "Cerâmica São Bento Ltda",
    "Editora Ipê Amarelo Ltda",
};
constexpr std::array kCities = {"Campinas",       "Santos",  "Curitiba", "Recife",   "Porto Alegre",
                                "Belo Horizonte", "Goiânia", "Salvador", "Londrina", "Joinville"};
constexpr std::array kUnits = {"Administração", "Financeiro", "Recursos Humanos", "Produção",  "Logística",
                               "Vendas",        "Tecnologia", "Manutenção",       "Qualidade", "Compras"};
constexpr std::array kAccountingLocations = {"Administrativo", "Industrial", "Comercial",
                                             "Apoio Operacional"};
constexpr std::array kCostCentres = {"Diretoria",       "Contabilidade", "Fábrica",      "Expedição",
                                     "Vendas Internas", "Suporte",       "Almoxarifado", "Engenharia"};
// The position determines the code: 0 for the first, then 101 and 102. WriteOtherCompanies,
// MakeEmployee and OtherCompany each rely on this, so a new entry needs a change in the latter
// two.
constexpr std::array kOtherCompanies = {"Própria", "Serviços Terceirizados Alfa Ltda",
                                        "Mão de Obra Beta S.A."};
constexpr std::array kFirstNames = {
    "Ana",     "Bruno",  "Carla",   "Daniel", "Eduarda", "Fábio",  "Gabriela", "Heitor", "Isabel",  "João",
    "Larissa", "Marcos", "Natália", "Otávio", "Paula",   "Rafael", "Sabrina",  "Tiago",  "Vitória", "Wagner"};
constexpr std::array kSurnames = {"Almeida", "Barbosa", "Cardoso", "Costa",    "Dias",    "Ferreira",
                                  "Gomes",   "Lima",    "Martins", "Oliveira", "Pereira", "Ribeiro",
                                  "Rocha",   "Santos",  "Silva",   "Souza"};

// A small, fully specified generator (SplitMix64), so the demo is the same with every library.
class DemoRandom {
 public:
  explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    // The state only advances by a fixed step and wraps around as unsigned arithmetic does; the
    // mixing below works on a copy, so it does not feed back into the state.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number from `low` to `high`, both included.
  int Between(int low, int high) {
    // Between(1, 3) takes the remainder by 3, which is 0 to 2, and adds 1. The bounds must not be
    // reversed: with high one below low the divisor would be zero.
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // A number in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Takes one number from the sequence whatever the outcome. Unit stays below 1, so a probability
  // of 1 is certain and one of 0 impossible.
  bool Chance(double probability) { return Unit() < probability; }
  template <class List>
  const char* Pick(const List& list) {
    // The list must not be empty, as its size is the divisor.
    return list[Next() % list.size()];
  }

 private:
  std::uint64_t state_;
};

// Rounds to two decimals, with halves away from zero: 83.3333 becomes 8333.33, then 8333, then
// 83.33.
double Cents(double value) { return std::round(value * 100.0) / 100.0; }

struct Group {
  int code = 0;
  std::string text;  // the classification of an organisational unit, otherwise unused
  std::string name;
};

// Employees keep pointers to the groups in these vectors, so a company must stay alive and
// unchanged while its employees are written.
struct Company {
  int code = 0;
  std::string name;
  std::vector<Group> establishments;
  std::vector<Group> units;
  std::vector<Group> accountingLocations;
  std::vector<Group> costCentres;
};

// One of the three groups of five amounts: remuneration, one-third bonus and the charges on both.
struct AmountGroup {
  double remuneration = 0;
  double bonus = 0;
  double inss = 0;
  double fgts = 0;
  double pis = 0;
};

// The charges are taken on the rounded amounts, so they agree with the figures in the row. A
// remuneration of 300.00 gives a bonus of 100.00 and a base of 400.00, hence 80.00, 32.00 and
// 4.00. Zero gives zeros, and a negative amount gives negative charges.
AmountGroup Charged(double remuneration) {
  AmountGroup group;
  group.remuneration = Cents(remuneration);
  group.bonus = Cents(remuneration / 3.0);
  const double base = group.remuneration + group.bonus;
  group.inss = Cents(base * kInssRate);
  group.fgts = Cents(base * kFgtsRate);
  group.pis = Cents(base * kPisRate);
  return group;
}

// Apart from Empresa and OutraEmpresa, the tables with a key include the company in it, because
// each company numbers its groups and employees from the same start.
constexpr const char* kSchema = R"sql(
CREATE TABLE Empresa (CodigoEmpresa INTEGER PRIMARY KEY, NomeEmpresa TEXT NOT NULL);
CREATE TABLE Estabelecimento (CodigoEmpresa INTEGER, CodigoEstab INTEGER, NomeEstab TEXT,
  PRIMARY KEY (CodigoEmpresa, CodigoEstab));
CREATE TABLE Organograma (CodigoEmpresa INTEGER, ClassifOrgan TEXT, DescrOrgan TEXT,
  PRIMARY KEY (CodigoEmpresa, ClassifOrgan));
CREATE TABLE LocalContabil (CodigoEmpresa INTEGER, CodigoLocalCtb INTEGER, DescrLocalCtb TEXT,
  PRIMARY KEY (CodigoEmpresa, CodigoLocalCtb));
CREATE TABLE OutraEmpresa (CodigoOutEmpEmp INTEGER PRIMARY KEY, NomeOutEmp TEXT);
CREATE TABLE CentroCusto (CodigoEmpresa INTEGER, CodigoCentroCusto INTEGER, DescrCentroCusto TEXT,
  PRIMARY KEY (CodigoEmpresa, CodigoCentroCusto));
CREATE TABLE Funcionario (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, NomeFunc TEXT, DataAdmissao DATE,
  ValorSal REAL, PRIMARY KEY (CodigoEmpresa, CodigoFuncContr));
CREATE TABLE TransfFuncSaida (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataTransf DATETIME);
)sql";

// The report's rows, in the columns of its contract.
std::string ReportTableSql() {
  // The table takes its columns and their order from the contract. WriteRow binds its values by
  // position, so it has to follow the same order.
  std::vector<std::string> columns;
  for (const velmaro::InputColumnSpec& column : velmaro::kInputColumns) {
    columns.push_back(fmt::format("\"{}\" {}", column.name, velmaro::SqlType(column.kind)));
  }
  return fmt::format("CREATE TABLE ProvisaoFerias ({});", fmt::join(columns, ", "));
}

std::string InsertRowSql() {
  // One question mark for each column of the contract, so the statement grows with it; WriteRow
  // then has to bind the added value.
  const std::vector<std::string_view> placeholders(velmaro::kInputColumnCount, "?");
  return fmt::format("INSERT INTO ProvisaoFerias VALUES ({})", fmt::join(placeholders, ","));
}

// Writes the whole demo database in one go: the tables first, then company by company its groups
// and its employees with their rows. All random choices share random_, so one more draw anywhere
// shifts every choice after it.
class DemoWriter {
 public:
  DemoWriter(SqliteWriter& database, const DemoDataOptions& options, const DemoProgress& progress)
      : database_(database), options_(options), progress_(progress), random_(options.seed) {}

  void Write() {
    database_.Execute(kSchema);
    database_.Execute(ReportTableSql().c_str());
    // One company for each full 50,000 rows and two more, at most 20: 400 rows give 2 companies,
    // 120,000 give 4, and 1,000,000 would give 22 and are held to 20.
    const int companies = static_cast<int>(std::clamp<long long>(options_.rows / 50'000 + 2, 2, 20));
    WriteOtherCompanies();
    long long remaining = options_.rows;
    for (int index = 0; index < companies; ++index) {
      // Dividing what is left by the companies left loses no row to rounding: 100 rows over 3
      // companies become 33, 33 and 34.
      const long long share = remaining / (companies - index);
      const Company company = MakeCompany(index + 1);
      WriteCompany(company);
      WriteEmployees(company, share);
      remaining -= share;
    }
    // The last report brings the count to its final value, as the number of rows is seldom a
    // multiple of the interval.
    progress_(written_, options_.rows);
  }

 private:
  std::vector<Group> Groups(int count, int firstCode, int step, const auto& names) {
    std::vector<Group> groups;
    for (int i = 0; i < count; ++i) {
      // The codes are distinct, but the names need not be: group 0 shifted by one and group 1
      // unshifted take the same name.
      groups.push_back(Group{firstCode + i * step, {}, names[(i + random_.Between(0, 1)) % names.size()]});
    }
    return groups;
  }

  Company MakeCompany(int code) {
    Company company;
    company.code = code;
    company.name = code <= static_cast<int>(kCompanyNames.size())
                       ? kCompanyNames[code - 1]
                       : fmt::format("{} {}", kCompanyNames[(code - 1) % kCompanyNames.size()], code);
    const int establishments = random_.Between(2, 4);
    // The head office has to come first, as MakeEmployee takes front() for it.
    company.establishments.push_back(Group{1, {}, "Matriz"});
    // The branches are numbered from 2. At most three of them take neighbouring cities from a list
    // of ten, so no city repeats within a company.
    for (int i = 1; i < establishments; ++i) {
      company.establishments.push_back(
          Group{i + 1, {}, fmt::format("Filial {}", kCities[(code + i) % kCities.size()])});
    }
    const int units = random_.Between(3, 6);
    for (int i = 0; i < units; ++i) {
      // Three units share each first part: unit 0 is 01.01, unit 2 is 01.03 and unit 4 is 02.02.
      // The classification identifies the unit, so its number stays 0.
      company.units.push_back(
          Group{0, fmt::format("{:02}.{:02}", i / 3 + 1, i % 3 + 1), kUnits[(code + i) % kUnits.size()]});
    }
    company.accountingLocations = Groups(random_.Between(2, 3), 10, 10, kAccountingLocations);
    company.costCentres = Groups(random_.Between(3, 6), 100, 10, kCostCentres);
    return company;
  }

  void WriteOtherCompanies() {
    Inserter insert(database_, "INSERT INTO OutraEmpresa VALUES (?,?)");
    for (std::size_t i = 0; i < kOtherCompanies.size(); ++i) {
      insert.Integer(i == 0 ? 0 : 100 + static_cast<long long>(i)).Text(kOtherCompanies[i]).Insert();
    }
  }

  void WriteCompany(const Company& company) {
    Inserter(database_, "INSERT INTO Empresa VALUES (?,?)").Integer(company.code).Text(company.name).Insert();
    WriteNumberedGroups("INSERT INTO Estabelecimento VALUES (?,?,?)", company.code, company.establishments);
    // The units are written apart from the other groups because their key is the classification
    // text and not a number.
    Inserter unit(database_, "INSERT INTO Organograma VALUES (?,?,?)");
    for (const Group& group : company.units)
      unit.Integer(company.code).Text(group.text).Text(group.name).Insert();
    WriteNumberedGroups("INSERT INTO LocalContabil VALUES (?,?,?)", company.code,
                        company.accountingLocations);
    WriteNumberedGroups("INSERT INTO CentroCusto VALUES (?,?,?)", company.code, company.costCentres);
  }

  // Writes the groups known by a number as (company, code, name) rows with `insertSql`.
  void WriteNumberedGroups(const char* insertSql, int companyCode, const std::vector<Group>& groups) {
    Inserter insert(database_, insertSql);
    for (const Group& group : groups)
      insert.Integer(companyCode).Integer(group.code).Text(group.name).Insert();
  }

  // The pointers refer to groups owned by the Company that was passed to MakeEmployee; an employee
  // must not outlive it.
  struct Employee {
    int code = 0;
    std::string name;
    double salary = 0;
    int admissionYear = 0;
    int admissionMonth = 0;
    int admissionDay = 0;
    const Group* establishment = nullptr;
    const Group* unit = nullptr;
    const Group* accountingLocation = nullptr;
    const Group* costCentre = nullptr;
    int otherCompany = 0;
  };

  const Group& Any(const std::vector<Group>& groups) { return groups[random_.Next() % groups.size()]; }

  Employee MakeEmployee(const Company& company, int code) {
    Employee employee;
    employee.code = code;
    const std::size_t mother = random_.Next() % kSurnames.size();
    // The offset from the first surname is 1 to 15 in a list of 16, so the two differ. From the
    // last name, an offset of 1 wraps around to the first.
    const std::size_t father = (mother + 1 + random_.Next() % (kSurnames.size() - 1)) % kSurnames.size();
    employee.name = fmt::format("{} {} {}", random_.Pick(kFirstNames), kSurnames[mother], kSurnames[father]);
    const double spread = random_.Unit();
    // Cubing a number below 1 pushes most salaries towards the minimum: a spread of 0.5 adds 0.125
    // of 22,000, which makes 1412 + 2750 = 4162.
    employee.salary = std::round(kMinimumWage + spread * spread * spread * 22'000.0);
    // Half the staff work at the head office; a unit keeps, as a rule, its own cost centre and
    // accounting location, so the groups are of a realistic size.
    employee.establishment =
        random_.Chance(0.5) ? &company.establishments.front() : &Any(company.establishments);
    // The index is kept because it also selects the unit's usual cost centre and accounting
    // location below.
    const std::size_t unit = random_.Next() % company.units.size();
    employee.unit = &company.units[unit];
    // With fewer cost centres than units, several units share one: unit 5 of a company with 3 cost
    // centres uses the one at index 2.
    employee.costCentre = random_.Chance(0.85) ? &company.costCentres[unit % company.costCentres.size()]
                                               : &Any(company.costCentres);
    employee.accountingLocation =
        random_.Chance(0.9) ? &company.accountingLocations[unit % company.accountingLocations.size()]
                            : &Any(company.accountingLocations);
    // About 92 in 100 belong to the company itself, code 0; the others get 101 or 102.
    employee.otherCompany = random_.Chance(0.92) ? 0 : 100 + random_.Between(1, 2);
    employee.admissionYear = random_.Between(2005, 2025);
    employee.admissionMonth = random_.Between(1, 12);
    // Stopping at 28 keeps the date valid in every month and year, which WriteRow needs when it
    // puts another year before the same month and day.
    employee.admissionDay = random_.Between(1, 28);
    return employee;
  }

  void WriteEmployees(const Company& company, long long rows) {
    Inserter employees(database_, "INSERT INTO Funcionario VALUES (?,?,?,?,?)");
    Inserter transfers(database_, "INSERT INTO TransfFuncSaida VALUES (?,?,?)");
    // The three statements are prepared once for the company and used for all its employees.
    Inserter provision(database_, InsertRowSql().c_str());
    int code = 0;
    while (rows > 0) {
      // Steps of 1 to 3 leave gaps as in a real register, yet the codes rise and so stay unique
      // within the company.
      code += random_.Between(1, 3);
      const Employee employee = MakeEmployee(company, code);
      employees.Integer(company.code)
          .Integer(employee.code)
          .Text(employee.name)
          .Text(fmt::format("{:04}-{:02}-{:02}", employee.admissionYear, employee.admissionMonth,
                            employee.admissionDay))
          .Real(employee.salary)
          .Insert();
      WriteTransfer(transfers, company, employee);
      // The smallest of three limits: the rows left, a draw of 1 to 3 and the periods the employee
      // can have. Each is at least 1 here, so the loop advances and ends with exactly the share
      // asked for.
      const int periods = static_cast<int>(
          std::min<long long>({rows, random_.Between(1, 3), PeriodsSinceAdmission(employee)}));
      for (int sequence = 1; sequence <= periods; ++sequence)
        WriteRow(provision, company, employee, sequence);
      rows -= periods;
    }
  }

  // The year in which the open acquisition period began: the last anniversary of the admission up to
  // the competence month.
  static int OpenPeriodYear(const Employee& employee) { return employee.admissionMonth > 11 ? 2025 : 2026; }
  static long long PeriodsSinceAdmission(const Employee& employee) {
    // An admission in June 2025 gives 2026 - 2025 + 1 = 2 periods, one in December 2025 gives 1.
    // Admissions end with 2025, so the result does not fall below 1.
    return OpenPeriodYear(employee) - employee.admissionYear + 1;
  }

  // Some employees leave for another branch or company: most in the competence month (at midnight or
  // during the day), a few in the months around it, which the notice must not list.
  void WriteTransfer(Inserter& transfers, const Company& company, const Employee& employee) {
    if (!random_.Chance(0.01)) return;
    const bool inMonth = random_.Chance(0.7);
    // The two other dates are the days just before and just after November, which test both ends
    // of the month.
    const std::string date = inMonth ? fmt::format("2026-11-{:02}", random_.Between(1, 30))
                                     : (random_.Chance(0.5) ? "2026-10-31" : "2026-12-01");
    const std::string time =
        random_.Chance(0.5) ? ""
                            : fmt::format(" {:02}:{:02}:00", random_.Between(8, 18), random_.Between(0, 59));
    transfers.Integer(company.code).Integer(employee.code).Text(date + time).Insert();
  }

  // Period 1 is the open acquisition period, which accrues 2.5 days this month; the older ones are
  // complete and only get adjustments for the salary in force.
  void WriteRow(Inserter& insert, const Company& company, const Employee& employee, int sequence) {
    const double dailyPay = employee.salary / 30.0;
    // With the open period begun in 2026, sequence 2 starts in 2025 and sequence 3 in 2024.
    const int startYear = OpenPeriodYear(employee) - (sequence - 1);
    // A salary of 3000 makes 100 a day and 250.00 for the month, with a bonus of 83.33; the older
    // periods get zeros.
    const AmountGroup month = Charged(sequence == 1 ? dailyPay * kVacationDaysPerMonth : 0.0);
    // The share lies between -1.2 % and just under 2.8 %, so most adjustments are increases.
    // Multiplying by the sequence below makes those of older periods larger on average.
    const double adjustmentShare = (random_.Unit() - 0.3) * 0.04;
    const AmountGroup adjustment = Charged(dailyPay * kVacationDaysPerMonth * adjustmentShare * sequence);
    // About 15 in 100 rows get a difference, from -50 to just under 50; the second number is drawn
    // only for those.
    const AmountGroup difference = Charged(random_.Chance(0.15) ? (random_.Unit() - 0.5) * 100.0 : 0.0);
    const Group& otherCompany = OtherCompany(employee.otherCompany);
    // Values are bound by position: 9 here, 15 amounts and 9 after them, 33 in all. Leaving one
    // out or swapping two would put the later values into the wrong columns.
    insert.Text(kProvisaoFeriasCompetence)
        .Integer(company.code)
        .Integer(employee.establishment->code)
        .Text(employee.unit->text)
        .Integer(employee.code)
        .Text(employee.name)
        .Integer(employee.accountingLocation->code)
        .Integer(employee.otherCompany)
        .Integer(employee.costCentre->code);
    // The adjustment comes before the month's amounts, although the month is calculated first;
    // this order is the one the columns are filled in.
    for (const AmountGroup* group : {&adjustment, &month, &difference}) {
      insert.Real(group->remuneration)
          .Real(group->bonus)
          .Real(group->inss)
          .Real(group->fgts)
          .Real(group->pis);
    }
    insert.Text(fmt::format("{:04}-{:02}-{:02}", startYear, employee.admissionMonth, employee.admissionDay))
        .Real(employee.salary)
        .Text(employee.establishment->name)
        .Text(employee.unit->name)
        .Text(employee.accountingLocation->name)
        .Text(otherCompany.name)
        .Text(employee.costCentre->name)
        .Integer(sequence)
        .Text(company.name)
        .Insert();
    // The count runs on across the companies, so progress is measured against the rows of the
    // whole database.
    if (++written_ % kProgressEvery == 0) progress_(written_, options_.rows);
  }

  const Group& OtherCompany(int code) {
    // Static, so that the returned reference stays valid after the call. Code 0 leads to index 0,
    // 101 to 1 and 102 to 2; any other code would fall outside the array.
    static const std::array<Group, kOtherCompanies.size()> groups = {Group{0, {}, kOtherCompanies[0]},
                                                                     Group{101, {}, kOtherCompanies[1]},
                                                                     Group{102, {}, kOtherCompanies[2]}};
    return groups[code == 0 ? 0 : code - 100];
  }

  // The database, the options and the progress callback are borrowed, so they must outlive the
  // writer; Write below uses it within a single statement.
  SqliteWriter& database_;
  const DemoDataOptions& options_;
  const DemoProgress& progress_;
  DemoRandom random_;
  long long written_ = 0;
};

void Write(SqliteWriter& database, const DemoDataOptions& options, const DemoProgress& progress) {
  DemoWriter(database, options, progress).Write();
}

}  // namespace

const app::DemoDataSet kProvisaoFeriasDemo{
    "provisao-ferias", app::TrLater("companies, their groups, employees and vacation periods"), Write};

}  // namespace zrw::examples
