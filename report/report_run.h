// The state of one report run and the steps that share it.
//
// `ReportRun` is the one record a run works on: it starts zeroed and lives exactly as long as the
// `ImprimirInterno` call. `VelmaroRun` is the run: each step is a member with the name the report
// design gives it, and each step reads and writes the record only. The steps live in one file each
// (run.cpp for set-up, the main loop and the clean-up; row_order.cpp; detail_line.cpp;
// level_totals.cpp; control_breaks.cpp; headers.cpp; transfer_notice.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dataset.h"
#include "host/params.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"

namespace velmaro {

inline constexpr std::string_view kAmountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

// The 33 input columns, in the order in which the set-up resolves them.
enum class Column : int {
  Compet,
  CodigoEmpresa,
  CodigoEstab,
  ClassifOrgan,
  CodigoFuncContr,
  NomeFunc,
  CodigoLocalCtb,
  CodigoOutEmpEmp,
  CodigoCentroCusto,
  AjusteRemuneracao,
  AjusteTercoFerias,
  AjusteInss,
  AjusteFgts,
  AjustePis,
  ProvisaoMesRemuneracao,
  ProvisaoMesTercoFerias,
  ProvisaoMesInss,
  ProvisaoMesFgts,
  ProvisaoMesPis,
  DiferencaPagamentoRemuneracao,
  DiferencaPagamentoTercoFerias,
  DiferencaPagamentoInss,
  DiferencaPagamentoFgts,
  DiferencaPagamentoPis,
  DataInicial,
  ValorSal,
  NomeEstab,
  DescrOrgan,
  DescrLocalCtb,
  NomeOutEmp,
  DescrCentroCusto,
  Seq,
  NomeEmpresa,
};
inline constexpr int kColumnCount = 33;

inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "Compet",
    "CodigoEmpresa",
    "CodigoEstab",
    "ClassifOrgan",
    "CodigoFuncContr",
    "NomeFunc",
    "CodigoLocalCtb",
    "CodigoOutEmpEmp",
    "CodigoCentroCusto",
    "AJUSTEREMUNERACAO",
    "AJUSTETERCOFERIAS",
    "AJUSTEINSS",
    "AJUSTEFGTS",
    "AJUSTEPIS",
    "PROVISAOMESREMUNERACAO",
    "PROVISAOMESTERCOFERIAS",
    "PROVISAOMESINSS",
    "PROVISAOMESFGTS",
    "PROVISAOMESPIS",
    "DIFERENCAPAGAMENTOREMUNERACAO",
    "DIFERENCAPAGAMENTOTERCOFERIAS",
    "DIFERENCAPAGAMENTOINSS",
    "DIFERENCAPAGAMENTOFGTS",
    "DIFERENCAPAGAMENTOPIS",
    "DATAINICIAL",
    "VALORSAL",
    "NOMEESTAB",
    "DESCRORGAN",
    "DESCRLOCALCTB",
    "NOMEOUTEMP",
    "DESCRCENTROCUSTO",
    "SEQ",
    "NOMEEMPRESA",
};

// Position of each input column in the dataset, resolved once per run, with the field at that position:
// per-row reads go straight to the field, without a name look-up or an index check.
struct ColumnPositions {
  std::array<int, kColumnCount> positions{};
  std::array<TField*, kColumnCount> fields{};
  TField& Field(Column column) const { return *fields[static_cast<int>(column)]; }
};

// Levels of the control-break hierarchy, outermost first.
enum Level : int {
  kCompany = 1,
  kEstablishment = 2,
  kOrgUnit = 3,
  kAccountingLocation = 4,
  kOtherCompanyCostCentre = 5,
};
inline constexpr int kLevelCount = 5;

// Sums of a level: the fifteen amounts in the order of C1 to C15, then VALORSAL.
inline constexpr int kSumCount = 16;
struct LevelSums {
  std::array<double, kSumCount> sums{};
  std::int32_t employeeCount = 0;
};

// The key values of a row (`PreviousKeys` holds those of the row processed last).
struct GroupKeys {
  std::int32_t company = 0;
  std::int32_t establishment = 0;
  std::string orgUnit;  // ClassifOrgan, exactly as read
  std::int32_t accountingLocation = 0;
  std::int32_t otherCompany = 0;
  std::int32_t costCentre = 0;
};

// The employee of a row: company and contract code.
struct EmployeeKey {
  std::int32_t company = 0;
  std::int32_t contract = 0;
  friend bool operator==(const EmployeeKey&, const EmployeeKey&) = default;
};

// A line of the keyed stepping's table: the row key (CodigoEmpresa, DATAINICIAL, SEQ, CodigoFuncContr)
// and what reaches its row. The table has a line per row, so each value is kept as its kind and 64
// bits (a text as its place in the run's `rowKeyTexts`): 48 bytes a line, where four Variants take 168.
struct RowKeyLine {
  static constexpr int kValueCount = 4;
  std::array<std::uint64_t, kValueCount> bits{};
  std::array<VariantType, kValueCount> kinds{};
  TBookmark bookmark = 0;
};

enum class Stepping { Sequential, Keyed };

struct ReportRun {
  TDataSet* dataset = nullptr;
  std::string amountFormat;
  std::int32_t pQuebra = 0;
  std::int32_t pQuebraPagina = 0;
  std::int32_t poStepFuncionario = 0;
  ColumnPositions columns;

  // Row order and stepping.
  std::int32_t rowCount = 0;
  std::int32_t rowsVisited = 0;
  bool moreRows = false;
  Stepping stepping = Stepping::Sequential;
  std::vector<RowKeyLine> rowKeyTable;  // line k is rowKeyTable[k - 1]
  std::vector<std::string> rowKeyTexts;  // the texts among the row keys' values
  std::int32_t keyLine = 0;

  // The key values of the current row, read once each time a row becomes current.
  GroupKeys currentKeys;
  // For each row total (T1 to T3), whether its five columns are all double columns: variant addition
  // then is plain double addition, and the total is added without variants.
  std::array<bool, 3> rowTotalInDoubles{};

  // Sums, counts and keys of the rows processed (index level - 1).
  std::array<LevelSums, kLevelCount> levelTotals{};
  EmployeeKey employeeCountKey;
  GroupKeys previousKeys;
  // The current row's values in the order of the sums: the fifteen amounts, read by the detail line,
  // and VALORSAL, read by the accumulation.
  std::array<double, kSumCount> rowSums{};
  // Distinct employees per level. Rows are numbered from 1 in the order processed; each level's current
  // group began at `levelFirstRow`, and each employee (company and contract code in one 64-bit key) last
  // had a row at the number in `employeeLastRow` (0: none yet), the employees of the current company
  // only. Its nodes come from one arena, freed with the run.
  std::array<std::int32_t, kLevelCount> levelFirstRow{1, 1, 1, 1, 1};
  std::pmr::monotonic_buffer_resource employeeArena;
  std::pmr::unordered_map<std::uint64_t, std::int32_t> employeeLastRow{&employeeArena};
  // The entry of `EmployeeCountKey`, so that further rows of the same employee need no look-up.
  std::int32_t* lastRowOfCountKey = nullptr;
  // The levels that the last control break closed, bit (1 << level); the break headers reopen them.
  unsigned closedLevels = 0;

  // The transfer notice's parameter list and query result; none until the first notice.
  std::unique_ptr<TParams> noticeParams;
  std::unique_ptr<TzClientDataSet> noticeQuery;
};

class VelmaroRun {
 public:
  explicit VelmaroRun(TzrwBaseDll& plugin);
  // Releases what the notice opened when an error ended the run before the clean-up.
  ~VelmaroRun();
  VelmaroRun(const VelmaroRun&) = delete;
  VelmaroRun& operator=(const VelmaroRun&) = delete;

  // The whole report: set-up, page header, the main loop, clean-up.
  void Execute();

 private:
  // run.cpp
  bool SetUp();
  void ReadOptions();
  void ResolveColumns();
  void MainLoop();
  void CleanUp();

  // row_order.cpp
  void PrepareRowOrder();
  void AdvanceRow();

  // detail_line.cpp
  void ChooseRowTotalArithmetic();
  void PrintDetailLine();

  // level_totals.cpp
  void AccumulateRow();
  void PublishLevelTotals(int level);
  void ForgetCompanyEmployees();

  // control_breaks.cpp
  void HandleControlBreaks();
  void PrintSectionWithRetry(int section);

  // headers.cpp
  void PrintGroupHeader(int level);
  void PrintPageHeader();
  void PrintBreakHeaders();
  void HandlePageBreak();

  // transfer_notice.cpp
  void PrintTransferNotice();

  // Sets `name` to `code`, one blank and the text of `description`, neither trimmed.
  void SetCodeAndDescription(std::string_view name, std::string_view code, Column description);

  TField& Field(Column column) const { return run_.columns.Field(column); }

  TzrwBaseDll& plugin_;
  TzrwReport& report_;
  TzpqPowerParam& params_;
  ReportRun run_;
  // Reused for the parameter texts that are put together, so that a row allocates no text of its own.
  std::string parameterText_;
};

}  // namespace velmaro
