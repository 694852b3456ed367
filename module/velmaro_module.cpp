// The module's initialisation: registers the report class when the host loads the library, after the
// runtime it depends on has started. Nothing happens at unload.
#include "module/zrw_base_dll_reg.h"
#include "report/velmaro.h"

namespace {

struct ModuleInitialisation {
  ModuleInitialisation() { FClassDll = ClassOf<velmaro::TVelmaro>(); }
};

const ModuleInitialisation initialisation;

}  // namespace
