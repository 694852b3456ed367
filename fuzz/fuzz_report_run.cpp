// The whole run: the bytes become a dataset of the report's columns (any column absent, renamed in
// another letter case or of another type; nulls; long and odd texts; huge, negative and non-finite
// amounts; keys repeated from the row before), the option texts and the host's answers (sections
// answering False some times or always, a stop at some row). `Imprimir` then runs on the recording
// test host. The run ends normally or with the runtime's Exception, and a run that ended normally
// without a stop made one progress call per row, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dates.h"
#include "host/exception.h"
#include "host/zrw_report.h"
#include "module/zrw_base_dll_reg.h"
#include "report/report_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_database.h"

namespace {

using velmaro::testing::ObserverScope;
using velmaro::testing::RecordingHost;
using velmaro::testing::TestDatabase;

constexpr int kMaxRows = 24;
constexpr int kFirstSection = 8;
constexpr int kLastSection = 15;

// The notice's database: companies 1 to 99, and transfers of companies 1 to 3 in and around November
// 2026 (at midnight, during the day and on the first instant of the next month).
TestDatabase& Database() {
  static TestDatabase database;
  return database;
}

void FillDatabase(TestDatabase& db) {
  for (int company = 1; company <= 3; ++company) {
    for (int contract = 1; contract <= 4; ++contract) {
      db.employee(company, contract, "Funcionário " + std::to_string(company) + "." + std::to_string(contract));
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
  params.SetValues("pCompet", OptionText(input, {"15/11/2026", "2026-11", "11/2026", "2026-11-01 10:00", "", "31/02/2026"}));
}

// Returns the progress position at which the host asks the run to stop, if any.
std::optional<int> SetAnswers(FuzzedDataProvider& input, RecordingHost& host) {
  const int falseRules = input.ConsumeIntegralInRange(0, 3);
  for (int rule = 0; rule < falseRules; ++rule) {
    const int section = input.ConsumeIntegralInRange(kFirstSection, kLastSection);
    if (input.ConsumeBool()) {
      host.AnswerFalseAlways(section);
    } else {
      host.AnswerFalse(section, input.ConsumeIntegralInRange(1, 5));
    }
  }
  if (!input.ConsumeBool()) return std::nullopt;
  const int stopAt = input.ConsumeIntegralInRange(0, kMaxRows + 1);
  host.StopAt(stopAt);
  return stopAt;
}

TFieldType DefaultType(int column) {
  using velmaro::Column;
  switch (static_cast<Column>(column)) {
    case Column::Compet:
    case Column::DataInicial: return TFieldType::ftDate;
    case Column::CodigoEmpresa:
    case Column::CodigoEstab:
    case Column::CodigoFuncContr:
    case Column::CodigoLocalCtb:
    case Column::CodigoOutEmpEmp:
    case Column::CodigoCentroCusto:
    case Column::Seq: return TFieldType::ftInteger;
    case Column::ClassifOrgan:
    case Column::NomeFunc:
    case Column::NomeEstab:
    case Column::DescrOrgan:
    case Column::DescrLocalCtb:
    case Column::NomeOutEmp:
    case Column::DescrCentroCusto:
    case Column::NomeEmpresa: return TFieldType::ftString;
    default: return TFieldType::ftFloat;
  }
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
  for (int column = 0; column < velmaro::kColumnCount; ++column) {
    std::string name(velmaro::kColumnNames[column]);
    TFieldType type = DefaultType(column);
    const std::uint8_t change = mangle ? input.ConsumeIntegral<std::uint8_t>() : 0;
    if (change == kLeftOut) continue;
    if (change == kLowerCase) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (change >= kFirstRetype && change < kFirstRetype + kTypes.size()) type = kTypes[change - kFirstRetype];
    columns.push_back({std::move(name), type});
  }
  if (mangle && input.ConsumeBool()) columns.push_back({input.ConsumeRandomLengthString(16), TFieldType::ftString});
  return columns;
}

// What the values of one dataset may hold beyond ordinary ones.
struct Oddities {
  bool nulls = false;
  bool extremes = false;
};

Variant DateValue(FuzzedDataProvider& input, Oddities odd) {
  try {
    return EncodeDateTime(odd.extremes ? input.ConsumeIntegralInRange(1, 9999) : input.ConsumeIntegralInRange(2025, 2027),
                          input.ConsumeIntegralInRange(1, 12), input.ConsumeIntegralInRange(1, 31),
                          input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 23) : 0);
  } catch (const Exception&) {
    return EncodeDateTime(2026, 11, 1);
  }
}

Variant IntegerValue(FuzzedDataProvider& input, Oddities odd) {
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 5 || !odd.extremes) return choice < 5 ? input.ConsumeIntegralInRange(0, 3) : input.ConsumeIntegralInRange(-2, 120);
  if (choice == 5) return input.ConsumeIntegralInRange(-2, 120);
  if (choice == 6) return input.ConsumeIntegral<std::int32_t>();
  return input.ConsumeIntegral<std::int64_t>();
}

Variant FloatValue(FuzzedDataProvider& input, Oddities odd) {
  static constexpr std::array kAmounts = {0.0, 1.5, -2.25, 0.005, 2.675, -0.004, 6.6, -1234567.891, 1e15, -1e15};
  static constexpr std::array kExtremes = {1e300, -1e300, std::numeric_limits<double>::max(),
                                           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::denorm_min()};
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 5 || !odd.extremes) return kAmounts[input.ConsumeIntegralInRange<std::size_t>(0, kAmounts.size() - 1)];
  if (choice == 5) return kExtremes[input.ConsumeIntegralInRange<std::size_t>(0, kExtremes.size() - 1)];
  return input.ConsumeFloatingPoint<double>();
}

Variant DecimalValue(FuzzedDataProvider& input, Oddities odd) {
  constexpr std::int64_t kMaxUnits = 999'999'999'999'999'999;
  if (!odd.extremes || input.ConsumeBool()) return Decimal{input.ConsumeIntegralInRange<std::int64_t>(-100'0000, 100'0000)};
  return Decimal{input.ConsumeIntegralInRange(-kMaxUnits, kMaxUnits)};
}

Variant TextValue(FuzzedDataProvider& input, Oddities odd) {
  const int choice = input.ConsumeIntegralInRange(0, 7);
  if (choice < 3 || !odd.extremes) return std::string(choice % 2 == 0 ? "01" : "02");
  switch (choice) {
    case 3: return std::string(input.ConsumeIntegralInRange<std::size_t>(200, 2000), 'W');
    case 4: return std::string("\xff\xfe\0\xc3\xa7\x80", 6);
    case 5: return std::string(input.ConsumeBool() ? "12,5" : "-3.25");
    case 6: return std::string();
    default: return input.ConsumeRandomLengthString(64);
  }
}

Variant ValueOfType(FuzzedDataProvider& input, TFieldType type, Oddities odd) {
  switch (type) {
    case TFieldType::ftInteger: return IntegerValue(input, odd);
    case TFieldType::ftFloat: return FloatValue(input, odd);
    case TFieldType::ftBCD: return DecimalValue(input, odd);
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: return DateValue(input, odd);
    default: return TextValue(input, odd);
  }
}

// A value of the column's type, the value of the row before (repeated keys) or, seldom, null.
Variant CellValue(FuzzedDataProvider& input, TFieldType type, Oddities odd, const std::vector<Variant>* previous,
                  std::size_t column) {
  const auto choice = input.ConsumeIntegralInRange(0, 15);
  if (choice == 15 && odd.nulls) return {};
  if (choice >= 8 && previous != nullptr) return (*previous)[column];
  return ValueOfType(input, type, odd);
}

std::unique_ptr<TzClientDataSet> Dataset(FuzzedDataProvider& input) {
  const std::vector<ColumnLayout> columns = Columns(input);
  const Oddities odd{input.ConsumeBool(), input.ConsumeBool()};
  auto dataset = std::make_unique<TzClientDataSet>();
  for (const ColumnLayout& column : columns) dataset->AddField(column.name, column.type);
  const int rows = input.ConsumeIntegralInRange(0, kMaxRows);
  std::vector<Variant> previous;
  for (int row = 0; row < rows; ++row) {
    std::vector<Variant> values;
    for (std::size_t column = 0; column < columns.size(); ++column) {
      values.push_back(CellValue(input, columns[column].type, odd, previous.empty() ? nullptr : &previous, column));
    }
    dataset->AppendRecord(values);
    previous = std::move(values);
  }
  return dataset;
}

// A run that ended on its own visited every row once, in order; one stopped at K visited 1 to K.
void CheckProgress(const RecordingHost& host, int rowCount, std::optional<int> stopAt) {
  int expected = 0;
  for (const auto& call : host.Of("CSLShowProgress")) {
    ++expected;
    if (call.args != std::to_string(expected) + "," + std::to_string(rowCount)) std::abort();
  }
  const int visited = stopAt && *stopAt >= 1 && *stopAt <= rowCount ? *stopAt : rowCount;
  if (expected != visited) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FillDatabase(Database());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  RecordingHost host;
  std::unique_ptr<TzClientDataSet> rows;
  try {
    rows = Dataset(input);
  } catch (const Exception&) {
    return 0;  // a value its column does not take, or a name given twice: the host builds no such data
  }
  TzrwReport report(*rows, host);
  host.Watch(report.GetParams());
  SetOptions(input, report.GetParams());
  const std::optional<int> stopAt = SetAnswers(input, host);
  try {
    const ObserverScope observing(host);
    Imprimir(&report);
  } catch (const Exception&) {
    return 0;
  }
  CheckProgress(host, rows->RecordCount(), stopAt);
  return 0;
}
