// TListaFuncionarios: the employees of the competence month per establishment, one page per company.
//
// The rows (one or more per employee and establishment) are ordered by company, establishment and
// employee; each employee prints once per establishment. Sections:
//   1 the establishment's header, standing on its first row
//   2 an employee's line, standing on the employee's first row
//   3 the establishment's footer: pFuncEstab, its number of employees
//   4 the company's footer: pFuncEmpresa, its number of distinct employees (one listed in two of its
//     establishments counts once)
// Before a company's first section: pEmpresa (its code) and pNomeEmpresa (its name) are set, and the
// page ends unless it is the first company. Before an establishment's header: pEstab (its code) and
// pNomeEstab (its name, NOMEESTAB of its first row).
// The footers print when the cursor already stands on the next group's row, so they show parameters.
#pragma once

#include <string>

#include "host/zrw_base_dll.h"

namespace listafunc {

inline constexpr int kEstablishmentHeader = 1;
inline constexpr int kEmployeeLine = 2;
inline constexpr int kEstablishmentFooter = 3;
inline constexpr int kCompanyFooter = 4;

class TListaFuncionarios : public TzrwBaseDll {
 public:
  static constexpr const char* kClassName = "TListaFuncionarios";

  using TzrwBaseDll::TzrwBaseDll;

  static std::string Versao();

  // Prints the whole list; a missing column (CodigoEmpresa, CodigoEstab, NOMEESTAB, CodigoFuncContr), a
  // key that is not a whole number or a company missing from Empresa raises before or as it is met.
  void ImprimirInterno() override;
};

}  // namespace listafunc
