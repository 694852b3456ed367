// The module's initialisation: registers the report class when the host loads the library.
#include "examples/lista-funcionarios/module/lista_funcionarios.h"
#include "module/zrw_base_dll_reg.h"

namespace {

struct ModuleInitialisation {
  ModuleInitialisation() { FClassDll = ClassOf<listafunc::TListaFuncionarios>(); }
};

const ModuleInitialisation initialisation;

}  // namespace
