// The whole run: the bytes become a dataset of the report's columns (any column absent, renamed in
// another letter case or of another type; nulls; long and odd texts; huge, negative and non-finite
// amounts; keys repeated from the row before), the option texts and the host's answers (sections
// answering False some times or always, a stop at some row). `Imprimir` then runs on the recording
// test host. The run ends normally or with the runtime's Exception; a run that ended normally visited
// every row once, in order, up to the stop, and on plain rows every company footer shows the sums and
// the employee count of exactly the rows under it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/client_dataset.h"
#include "host/dates.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/zrw_report.h"
#include "module/zrw_base_dll_reg.h"
#include "report/contract.h"
#include "tests/support/recording_host.h"
#include "tests/support/rows.h"
#include "tests/support/test_database.h"

namespace {

using velmaro::testing::ObserverScope;
using velmaro::testing::RecordingHost;
using velmaro::testing::TestDatabase;

constexpr int kMaxRows = 24;
constexpr int kFirstSection = velmaro::kDetailSection;
constexpr int kLastSection = velmaro::kTransferNoticeSection;

// The notice's database: companies 1 to 99, and transfers of companies 1 to 3 in and around November
// 2026 (at midnight, during the day and on the first instant of the next month).
TestDatabase& Database() {
  static TestDatabase database;
  return database;
}

void FillDatabase(TestDatabase& db) {
  for (int company = 1; company <= 3; ++company) {
    for (int contract = 1; contract <= 4; ++contract) {
      db.employee(company, contract,
                  "Funcionário " + std::to_string(company) + "." + std::to_string(contract));
    }
    db.transfer(company, 1, "2026-11-01").transfer(company, 2, "2026-11-30 14:00:00");
    db.transfer(company, 3, "2026-12-01").transfer(company, 4, "2026-10-31 23:59:59");
  }
}

std::string OptionText(FuzzedDataProvider& input, std::initializer_list<const char*> usual) {
  const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, usual.size());
  if (choice < usual.size()) return usual.begin()[choice];
  return input.ConsumeRandomLengthString(24);
}

void SetOptions(FuzzedDataProvider& input, TzpqPowerParam& params) {
  params.SetValues("pQuebra", OptionText(input, {"1", "2", " 2 ", "3", "0", "-1", "", "99999999999"}));
  params.SetValues("pQuebraPagina", OptionText(input, {"1", "2", "3", "4", "5", "0", ""}));
  params.SetValues("poStepFuncionario", OptionText(input, {"0", "1", ""}));
  params.SetValues("pTipo", OptionText(input, {"1", "2", "3", ""}));
  params.SetValues("pCompet", OptionText(input, {"15/11/2026", "2026-11", "11/2026", "2026-11-01 10:00", "",
                                                 "31/02/2026"}));
}

struct Answers {
  std::optional<int> stopAt;  // the progress position at which the host asks the run to stop
  bool anyFalse = false;      // some section answers False
};

Answers SetAnswers(FuzzedDataProvider& input, RecordingHost& host) {
  Answers answers;
  const int falseRules = input.ConsumeIntegralInRange(0, 3);
  answers.anyFalse = falseRules > 0;
  for (int rule = 0; rule < falseRules; ++rule) {
    const int section = input.ConsumeIntegralInRange(kFirstSection, kLastSection);
    if (input.ConsumeBool()) {
      host.AnswerFalseAlways(section);
    } else {
      host.AnswerFalse(section, input.ConsumeIntegralInRange(1, 5));
    }
  }
  if (input.ConsumeBool()) {
    answers.stopAt = input.ConsumeIntegralInRange(0, kMaxRows + 1);
    host.StopAt(*answers.stopAt);
  }
  return answers;
}

TFieldType DefaultType(int column) {
  return velmaro::testing::FieldTypeOf(velmaro::kInputColumns[column].kind);
}

struct ColumnLayout {
  std::string name;
  TFieldType type;
};

// The report's own columns or, when the input asks for it, now and then one left out, in lower case
// or of another type. Input that runs out gives the report's own columns.
std::vector<ColumnLayout> Columns(FuzzedDataProvider& input) {
  static constexpr std::array kTypes = {TFieldType::ftInteger, TFieldType::ftFloat, TFieldType::ftBCD,
                                        TFieldType::ftString,  TFieldType::ftDate,  TFieldType::ftDateTime};
  constexpr std::uint8_t kLeftOut = 0xF0;
  constexpr std::uint8_t kLowerCase = 0xF1;
  constexpr std::uint8_t kFirstRetype = 0xF2;
  const bool mangle = input.ConsumeBool();
  std::vector<ColumnLayout> columns;
  for (int column = 0; column < velmaro::kInputColumnCount; ++column) {
    std::string name(velmaro::kInputColumns[column].name);
    TFieldType type = DefaultType(column);
    const std::uint8_t change = mangle ? input.ConsumeIntegral<std::uint8_t>() : 0;
    if (change == kLeftOut) continue;
    if (change == kLowerCase) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (change >= kFirstRetype && change < kFirstRetype + kTypes.size()) type = kTypes[change - kFirstRetype];
    columns.push_back({std::move(name), type});
  }
  if (mangle && input.ConsumeBool())
    columns.push_back({input.ConsumeRandomLengthString(16), TFieldType::ftString});
  return columns;
}

// What the values of one dataset may hold beyond ordinary ones.
struct Oddities {
  bool nulls = false;
  bool extremes = false;
};

Variant DateValue(FuzzedDataProvider& input, Oddities odd) {
  try {
    return EncodeDateTime(
        odd.extremes ? input.ConsumeIntegralInRange(1, 9999) : input.ConsumeIntegralInRange(2025, 2027),
        input.ConsumeIntegralInRange(1, 12), input.ConsumeIntegralInRange(1, 31),
        input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 23) : 0);
  } catch (const Exception&) {
    return EncodeDateTime(2026, 11, 1);
  }
}

Variant IntegerValue(FuzzedDataProvider& input, Oddities odd) {
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 5 || !odd.extremes)
    return choice < 5 ? input.ConsumeIntegralInRange(0, 3) : input.ConsumeIntegralInRange(-2, 120);
  if (choice == 5) return input.ConsumeIntegralInRange(-2, 120);
  if (choice == 6) return input.ConsumeIntegral<std::int32_t>();
  return input.ConsumeIntegral<std::int64_t>();
}

Variant FloatValue(FuzzedDataProvider& input, Oddities odd) {
  static constexpr std::array kAmounts = {0.0,    1.5, -2.25,        0.005, 2.675,
                                          -0.004, 6.6, -1234567.891, 1e15,  -1e15};
  static constexpr std::array kExtremes = {1e300,
                                           -1e300,
                                           std::numeric_limits<double>::max(),
                                           std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::denorm_min()};
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 5 || !odd.extremes)
    return kAmounts[input.ConsumeIntegralInRange<std::size_t>(0, kAmounts.size() - 1)];
  if (choice == 5) return kExtremes[input.ConsumeIntegralInRange<std::size_t>(0, kExtremes.size() - 1)];
  return input.ConsumeFloatingPoint<double>();
}

Variant DecimalValue(FuzzedDataProvider& input, Oddities odd) {
  constexpr std::int64_t kMaxUnits = 999'999'999'999'999'999;
  if (!odd.extremes || input.ConsumeBool())
    return Decimal{input.ConsumeIntegralInRange<std::int64_t>(-100'0000, 100'0000)};
  return Decimal{input.ConsumeIntegralInRange(-kMaxUnits, kMaxUnits)};
}

Variant TextValue(FuzzedDataProvider& input, Oddities odd) {
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 3 || !odd.extremes) return std::string(choice % 2 == 0 ? "01" : "02");
  switch (choice) {
    case 3:
      return std::string(input.ConsumeIntegralInRange<std::size_t>(200, 2000), 'W');
    case 4:
      return std::string("\xff\xfe\0\xc3\xa7\x80", 6);
    case 5:
      return std::string(input.ConsumeBool() ? "12,5" : "-3.25");
    case 6:
      return std::string();
    default:
      return input.ConsumeRandomLengthString(64);
  }
}

Variant ValueOfType(FuzzedDataProvider& input, TFieldType type, Oddities odd) {
  switch (type) {
    case TFieldType::ftInteger:
      return IntegerValue(input, odd);
    case TFieldType::ftFloat:
      return FloatValue(input, odd);
    case TFieldType::ftBCD:
      return DecimalValue(input, odd);
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      return DateValue(input, odd);
    default:
      return TextValue(input, odd);
  }
}

// A value of the column's type, the value of the row before (repeated keys) or, seldom, null.
Variant CellValue(FuzzedDataProvider& input, TFieldType type, Oddities odd,
                  const std::vector<Variant>* previous, std::size_t column) {
  const auto choice = input.ConsumeIntegralInRange(0, 15);
  if (choice == 15 && odd.nulls) return {};
  if (choice >= 8 && previous != nullptr) return (*previous)[column];
  return ValueOfType(input, type, odd);
}

// The rows as the host hands them over; `plain` when they have the report's own columns and ordinary
// values only, so that what the footers must show can be worked out here.
struct Table {
  std::vector<ColumnLayout> columns;
  std::vector<std::vector<Variant>> rows;
  bool plain = false;
};

Table TableFrom(FuzzedDataProvider& input) {
  Table table;
  table.columns = Columns(input);
  const Oddities odd{input.ConsumeBool(), input.ConsumeBool()};
  table.plain = table.columns.size() == velmaro::kInputColumnCount && !odd.nulls && !odd.extremes;
  const int rows = input.ConsumeIntegralInRange(0, kMaxRows);
  for (int row = 0; row < rows; ++row) {
    const std::vector<Variant>* previous = table.rows.empty() ? nullptr : &table.rows.back();
    std::vector<Variant> values;
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
      values.push_back(CellValue(input, table.columns[column].type, odd, previous, column));
    }
    table.rows.push_back(std::move(values));
  }
  if (table.plain) {
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
      table.plain &= table.columns[column].name == velmaro::kInputColumns[column].name &&
                     table.columns[column].type == DefaultType(static_cast<int>(column));
    }
  }
  return table;
}

std::unique_ptr<TzClientDataSet> Dataset(const Table& table) {
  auto dataset = std::make_unique<TzClientDataSet>();
  for (const ColumnLayout& column : table.columns) dataset->AddField(column.name, column.type);
  for (const std::vector<Variant>& row : table.rows) dataset->AppendRecord(row);
  return dataset;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// A run that ended on its own visited every row once, in order; one stopped at K visited 1 to K.
// Under pTipo "1" each visited row asked for its detail line once, otherwise none did.
void CheckRowsVisited(const RecordingHost& host, int rowCount, const std::string& pTipo,
                      std::optional<int> stopAt) {
  int position = 0;
  for (const auto& call : host.Of("CSLShowProgress")) {
    ++position;
    Check(call.args == std::to_string(position) + "," + std::to_string(rowCount));
  }
  const int visited = stopAt && *stopAt >= 1 && *stopAt <= rowCount ? *stopAt : rowCount;
  Check(position == visited);
  int detailLines = 0;
  for (const int section : host.Sections()) detailLines += section == velmaro::kDetailSection ? 1 : 0;
  Check(detailLines == (pTipo == "1" ? visited : 0));
}

// "-1.234.567,89" as -1234567.89.
double AmountValue(const std::string& amount) {
  std::string plain;
  for (const char c : amount) {
    if (c == ',') {
      plain += '.';
    } else if (c != '.') {
      plain += c;
    }
  }
  return std::strtod(plain.c_str(), nullptr);
}

// What a company footer must show: the sums of its rows and the number of its distinct contracts.
// A sum of doubles with the bound of its rounding error: added in another order (the module adds the
// rows in the order of the whole sort) it may differ by up to one rounding per term.
struct Sum {
  double value = 0;
  double magnitude = 0;  // the sum of the terms' magnitudes
  void Add(double term) {
    value += term;
    magnitude += std::fabs(term);
  }
  // The shown amount is this sum to the cent, rounded half away from zero.
  bool Shown(const std::optional<std::string>& amount, int terms) const {
    const double roundingError = terms * std::numeric_limits<double>::epsilon() * magnitude;
    return amount && std::fabs(AmountValue(*amount) - value) <= 0.005 + 1e-9 + 2 * roundingError;
  }
};

struct CompanyFooter {
  Sum adjustment;  // C1, the sum of AJUSTEREMUNERACAO
  Sum salary;      // _S1, the sum of VALORSAL
  int rows = 0;
  std::set<std::int64_t> contracts;
};

// The company footers of plain rows, in the order of the sort: by competence, then company; a company
// that goes on from one competence to the next is one group.
std::vector<CompanyFooter> ExpectedCompanyFooters(const Table& table) {
  using velmaro::InputColumn;
  const auto at = [](const std::vector<Variant>& row, InputColumn column) -> const Variant& {
    return row[static_cast<std::size_t>(column)];
  };
  std::vector<const std::vector<Variant>*> order;
  for (const auto& row : table.rows) order.push_back(&row);
  std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
    const TDateTime competA = at(*a, InputColumn::Compet).AsDateTime();
    const TDateTime competB = at(*b, InputColumn::Compet).AsDateTime();
    if (competA != competB) return competA < competB;
    return at(*a, InputColumn::CodigoEmpresa).AsInteger() < at(*b, InputColumn::CodigoEmpresa).AsInteger();
  });
  std::vector<CompanyFooter> footers;
  std::optional<std::int64_t> company;
  for (const auto* row : order) {
    const std::int64_t code = at(*row, InputColumn::CodigoEmpresa).AsInteger();
    if (company != code) footers.emplace_back();
    company = code;
    footers.back().adjustment.Add(at(*row, InputColumn::AjusteRemuneracao).AsDouble());
    footers.back().salary.Add(at(*row, InputColumn::ValorSal).AsDouble());
    ++footers.back().rows;
    footers.back().contracts.insert(at(*row, InputColumn::CodigoFuncContr).AsInteger());
  }
  return footers;
}

// Every company footer (section 13) shows exactly the rows printed under it.
void CheckCompanyFooters(const RecordingHost& host, const Table& table) {
  const std::vector<CompanyFooter> expected = ExpectedCompanyFooters(table);
  std::size_t footer = 0;
  for (const auto& call : host.Of("RepPrintSection")) {
    if (!call.args.starts_with(std::to_string(velmaro::kCompanyFooter) + ",")) continue;
    Check(footer < expected.size());
    Check(expected[footer].adjustment.Shown(call.Shown("C1"), expected[footer].rows));
    Check(expected[footer].salary.Shown(call.Shown("_S1"), expected[footer].rows));
    Check(call.Shown("F1") == std::to_string(expected[footer].contracts.size()));
    ++footer;
  }
  Check(footer == expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FillDatabase(Database());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Table table = TableFrom(input);
  std::unique_ptr<TzClientDataSet> rows;
  try {
    rows = Dataset(table);
  } catch (const Exception&) {
    return 0;  // a value its column does not take, or a name given twice: the host builds no such data
  }
  RecordingHost host;
  TzrwReport report(*rows, host);
  host.Watch(report.GetParams());
  SetOptions(input, report.GetParams());
  const Answers answers = SetAnswers(input, host);
  try {
    const ObserverScope observing(&host);
    Imprimir(&report);
  } catch (const Exception&) {
    return 0;
  }
  CheckRowsVisited(host, rows->RecordCount(), *report.GetParams().Peek("pTipo"), answers.stopAt);
  if (table.plain && !answers.stopAt && !answers.anyFalse) CheckCompanyFooters(host, table);
  return 0;
}
