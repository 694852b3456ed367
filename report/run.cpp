// The run's spine: set-up (dataset, options, input columns, row order), the main loop over the rows
// with its progress calls, and the clean-up of what the transfer notice opened.
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "host/sql.h"
#include "report/report_run.h"

namespace velmaro {

namespace {

constexpr std::int32_t kDefaultQuebra = 1;
constexpr std::int32_t kDefaultQuebraPagina = 1;
constexpr std::int32_t kDefaultStepFuncionario = 0;

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A decimal whole number with an optional sign, blanks around it ignored, that fits 32 bits; any other
// text, the empty text included, gives `fallback`.
std::int32_t WholeNumberOr(std::string_view text, std::int32_t fallback) {
  std::string_view digits = TrimBlanks(text);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return fallback;

  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return fallback;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

VelmaroRun::VelmaroRun(TzrwBaseDll& plugin)
    : plugin_(plugin), report_(plugin.Report()), params_(report_.GetParams()) {}

// Reached with a notice still open only when an error left the run before its clean-up.
VelmaroRun::~VelmaroRun() {
  if (run_.noticeQuery) DestruirSQL(run_.noticeQuery);
}

void VelmaroRun::Execute() {
  if (!SetUp()) return;
  PrintPageHeader();
  MainLoop();
  CleanUp();
}

// False when the dataset has no rows: the run ends without reading or printing anything. The record
// starts zeroed, so the counters, the employee of the count and the notice start empty.
bool VelmaroRun::SetUp() {
  run_.dataset = &report_.GetQueries(0).GetDataQuery();
  run_.dataset->First();
  run_.moreRows = !run_.dataset->Eof();
  if (!run_.moreRows) return false;

  run_.amountFormat = kAmountFormat;
  ReadOptions();
  ResolveColumns();
  ChooseRowTotalArithmetic();
  PrepareRowOrder();
  return true;
}

void VelmaroRun::ReadOptions() {
  run_.pQuebra = WholeNumberOr(params_.GetValues("pQuebra"), kDefaultQuebra);
  run_.pQuebraPagina = WholeNumberOr(params_.GetValues("pQuebraPagina"), kDefaultQuebraPagina);
  run_.poStepFuncionario = WholeNumberOr(params_.GetValues("poStepFuncionario"), kDefaultStepFuncionario);
}

void VelmaroRun::ResolveColumns() {
  for (int column = 0; column < kColumnCount; ++column) {
    const int position = run_.dataset->FieldByName(kColumnNames[column]).Index();
    run_.columns.positions[column] = position;
    run_.columns.fields[column] = &run_.dataset->Fields(position);
  }
}

void VelmaroRun::MainLoop() {
  while (run_.moreRows) {
    PrintDetailLine();
    AccumulateRow();
    AdvanceRow();
    ++run_.rowsVisited;
    if (report_.CSLShowProgress(run_.rowsVisited, run_.rowCount)) return;
    HandleControlBreaks();
    HandlePageBreak();
  }
}

void VelmaroRun::CleanUp() {
  DestruirSQL(run_.noticeQuery);
  run_.noticeParams.reset();
}

}  // namespace velmaro
