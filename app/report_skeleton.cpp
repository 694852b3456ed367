// The texts of a new report's files, with its names filled in.
#include "app/report_skeleton.h"

#include <cctype>

namespace zrw::app {
namespace {

// Builds the starting files of a report as text in memory; writing them out is left to the caller.
// Three templates carry @...@ placeholders, and ReportSkeleton passes each through Filled, which
// swaps in spellings derived from one report name. The templates depend on each other: sections 1
// and 2 and pFuncionarios here are the ones the module prints and sets, and the library path must
// match the CMake target. A name should pass IsSkeletonName first, since nothing later checks it.
// Each template is a raw string, so a closing parenthesis directly followed by a double quote
// would end it early.
constexpr std::string_view kDefinition =
    R"(# @NAME@: a report written by zrw new. Its module (module/@FILE@.cpp) prints a line per employee of
# the company and a footer with their number. On the example reports' demo data:
#
#   zrw demo-db provisao-ferias -o demo.sqlite
#   cmake -S . -B build && cmake --build build      (-DCMAKE_PREFIX_PATH=PREFIX for a zrw in PREFIX)
#   zrw print report.toml --param pEmpresa=2
#
# docs/report-definition.md tells every key; docs/writing-a-module.md what a module may call.

title = "@NAME@"
language = "pt-BR"
module = "build/lib@NAME@.so"
database = "demo.sqlite"
query = """
select CodigoEmpresa, CodigoFuncContr, NomeFunc, DataAdmissao
  from Funcionario
 where CodigoEmpresa = :pEmpresa
"""

[parameters.pEmpresa]
type = "integer"
default = 1
label = "Empresa"
description = "O código da empresa cujos funcionários o relatório lista."

[page]
lines = 60

[sections]
# A line per employee, standing on its row.
1 = "{row.CodigoFuncContr:>8}  {row.NomeFunc:<40}  {row.DataAdmissao:>10}"
# The footer, after the last row: what the module counted.
2 = """

  Total: {pFuncionarios} funcionários""")";

// The index on CodigoFuncContr gives the line order, as the query has no ORDER BY. pFuncionarios
// is set before the footer is printed because section 2 reads it. When CSLShowProgress returns
// true the method leaves at once, so a stopped run has no footer. The static object at the end
// sets FClassDll as the library loads, before any call into it.
constexpr std::string_view kModule =
    R"(// @CLASS@, the report @NAME@: a line per row of the report's query, in the order of the employees'
// codes, and a footer with their number. Sections:
//   1 an employee's line, standing on its row
//   2 the footer: pFuncionarios, the number of lines printed
#include <string>

#include "host/client_dataset.h"
#include "host/field.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"
#include "module/zrw_base_dll_reg.h"

namespace @NAMESPACE@ {
namespace {

constexpr int kEmployeeLine = 1;
constexpr int kFooter = 2;

class @CLASS@ : public TzrwBaseDll {
 public:
  static constexpr const char* kClassName = "@CLASS@";

  using TzrwBaseDll::TzrwBaseDll;

  static std::string Versao() { return "[versao: 1.0.0.0]"; }

  void ImprimirInterno() override {
    TzrwReport& report = Report();
    TzClientDataSet& rows = CDS(report.GetQueries(0).GetDataQuery());
    rows.SetIndexFieldNames("CodigoFuncContr");
    const int count = rows.RecordCount();
    int printed = 0;
    while (!rows.Eof()) {
      report.RepPrintSection(kEmployeeLine);
      ++printed;
      rows.Next();
      if (report.CSLShowProgress(printed, count)) return;
    }
    report.GetParams().SetValues("pFuncionarios", std::to_string(printed));
    report.RepPrintSection(kFooter);
  }
};

// Registers the report class when the host loads the library.
struct ModuleInitialisation {
  ModuleInitialisation() { FClassDll = ClassOf<@CLASS@>(); }
};

const ModuleInitialisation initialisation;

}  // namespace
}  // namespace @NAMESPACE@
)";

// The target is @NAME@, hyphens included, so the library matches the definition's module key,
// while the project and source file take the underscored spelling.
constexpr std::string_view kCMake =
    R"(# The module of the report @NAME@, built against zrw's installed SDK: lib@NAME@.so in the build folder,
# which report.toml names.
cmake_minimum_required(VERSION 3.25)
project(@NAMESPACE@ LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(zrw 1 REQUIRED)
zrw_add_report_module(@NAME@ SOURCES module/@FILE@.cpp)
target_compile_options(@NAME@ PRIVATE -Wall -Wextra)
)";

// "folha-mensal" as the class names it, "FolhaMensal", and as C++ and file names do, "folha_mensal".
std::string Capitalised(const std::string& name) {
  std::string capitalised;
  bool start = true;
  for (const char character : name) {
    if (character == '-') {
      start = true;
    } else {
      // Only the first character of each part changes, and a digit stays as it is: "folha-13"
      // becomes "Folha13". The cast to unsigned char is needed because toupper is undefined for
      // negative values.
      capitalised +=
          start ? static_cast<char>(std::toupper(static_cast<unsigned char>(character))) : character;
      start = false;
    }
  }
  return capitalised;
}

std::string Underscored(std::string name) {
  for (char& character : name) {
    if (character == '-') character = '_';
  }
  return name;
}

// Replaces each placeholder throughout the text, one placeholder after another. The closing @
// keeps @NAME@ from matching inside @NAMESPACE@, so the order of the table does not matter.
std::string Filled(std::string_view text, const std::string& name) {
  const std::pair<std::string_view, std::string> names[] = {{"@NAME@", name},
                                                            {"@CLASS@", "T" + Capitalised(name)},
                                                            {"@NAMESPACE@", Underscored(name)},
                                                            {"@FILE@", Underscored(name)}};
  std::string filled(text);
  for (const auto& [placeholder, value] : names) {
    // The search resumes after the inserted value, not at its start, so a value holding its own
    // placeholder could not loop forever. With "folha" put at position 10, the next search starts
    // at 15.
    for (std::size_t at = filled.find(placeholder); at != std::string::npos;
         at = filled.find(placeholder, at + value.size())) {
      filled.replace(at, placeholder.size(), value);
    }
  }
  return filled;
}

}  // namespace

bool IsSkeletonName(std::string_view name) {
  // The empty test must come first, as front() and back() need at least one character. Requiring a
  // letter here also rules out a leading digit or '-', which could not begin the namespace.
  if (name.empty() || name.size() > kMaxSkeletonName ||
      !std::islower(static_cast<unsigned char>(name.front())))
    return false;
  // With these refused, every '-' stands between two other characters: "folha-" and
  // "folha--mensal" both fail.
  if (name.back() == '-' || name.find("--") != std::string_view::npos) return false;
  for (const char character : name) {
    const auto byte = static_cast<unsigned char>(character);
    // The range test keeps the answer to ASCII even where the C locale counts higher bytes as
    // lower-case letters.
    if (!(byte < 0x80 && (std::islower(byte) || std::isdigit(byte) || character == '-'))) return false;
  }
  return true;
}

// The source's path uses the same Underscored spelling as @FILE@ in the CMake text; changing one
// alone breaks the build.
std::vector<SkeletonFile> ReportSkeleton(const std::string& name) {
  return {{"report.toml", Filled(kDefinition, name)},
          {"CMakeLists.txt", Filled(kCMake, name)},
          {std::filesystem::path("module") / (Underscored(name) + ".cpp"), Filled(kModule, name)}};
}

}  // namespace zrw::app
