// The demo database: a deterministic payroll database for the vacation provision report.
//
// Tables: Empresa, Estabelecimento, Organograma, LocalContabil, OutraEmpresa, CentroCusto and
// Funcionario (the registers), TransfFuncSaida (transfers out, some in the competence month, some
// outside it) and ProvisaoFerias (the report's rows: one to three acquisition periods per employee, with
// the fifteen amounts, the salary and the names of the employee's groups). The same rows and seed give
// the same database, byte for byte in content.
#pragma once

#include <cstdint>
#include <filesystem>

#include "app/run/progress_bar.h"

namespace zrw::app {

// The competence month of the demo's rows.
inline constexpr std::string_view kDemoCompetence = "2026-11-01";

struct DemoDatabaseOptions {
  std::filesystem::path file;
  long long rows = 300;  // rows of ProvisaoFerias, at least 1
  std::uint64_t seed = 1;
};

// Writes the database to `options.file` (replacing it only once complete), reporting rows written to
// `progress`; raises Exception on failure.
void WriteDemoDatabase(const DemoDatabaseOptions& options, ProgressBar& progress);

}  // namespace zrw::app
