// The demo data of the vacation provision report: a deterministic payroll database.
//
// Tables: Empresa, Estabelecimento, Organograma, LocalContabil, OutraEmpresa, CentroCusto and
// Funcionario (the registers), TransfFuncSaida (transfers out, some in the competence month, some
// outside it) and ProvisaoFerias (the report's rows: one to three acquisition periods per employee, with
// the fifteen amounts, the salary and the names of the employee's groups).
#pragma once

#include <string_view>

#include "app/demo/demo_db.h"

namespace zrw::examples {

// The competence month of the demo's rows.
inline constexpr std::string_view kProvisaoFeriasCompetence = "2026-11-01";

extern const app::DemoDataSet kProvisaoFeriasDemo;

}  // namespace zrw::examples
