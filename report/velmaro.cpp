// TVelmaro: the registered report class; its run lives in VelmaroRun.
#include "report/velmaro.h"

#include "report/velmaro_run.h"

namespace velmaro {

std::string TVelmaro::Versao() { return "[versao: 1.0.0.0]"; }

void TVelmaro::ImprimirInterno() {
  VelmaroRun run(*this);
  run.Execute();
}

void TVelmaro::DoParamChange(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TVelmaro::DoParamEnter(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TVelmaro::DoParamExit(TObject* /*sender*/, TzpqParamItem* /*param*/) {}

}  // namespace velmaro
