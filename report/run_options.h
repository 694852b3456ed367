// The report options a run reads once, at set-up.
#pragma once

#include <cstdint>

#include "host/power_param.h"

namespace velmaro {

struct RunOptions {
  std::int32_t pQuebra = 0;
  std::int32_t pQuebraPagina = 0;
  std::int32_t poStepFuncionario = 0;
};

// Reads `pQuebra`, `pQuebraPagina` and `poStepFuncionario` in this order; a text that is not a whole
// number gives the option's default.
RunOptions ReadRunOptions(TzpqPowerParam& params);

}  // namespace velmaro
