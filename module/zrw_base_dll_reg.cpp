// zrwBaseDllReg: the class reference the module registers and the two exported entry points.
#include "module/zrw_base_dll_reg.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "host/exception.h"
#include "host/zrw_report.h"

// Runs one report through the registered class, checking the raw address before the cast. The
// constant null is in place before dynamic initialisers run, so a class stored by one is not
// overwritten.
TzrwBaseDllClassRef FClassDll = nullptr;

namespace {

std::string HexAddress(const void* address) {
  // Two digits per byte plus the terminator: 17 characters for 8-byte pointers.
  char text[2 * sizeof(std::uintptr_t) + 1];
  std::snprintf(text, sizeof text, "%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
  return text;
}

}  // namespace

void ZRW_STDCALL Imprimir(void* report) {
  if (!IsReportObject(report)) {
    throw Exception("Erro: Endereço: " + HexAddress(report) + " nao é de relatório.");
  }
  if (FClassDll == nullptr) throw Exception("FClassDll está nil.");

  const std::unique_ptr<TzrwBaseDll> instance = FClassDll->create(*static_cast<TzrwReport*>(report));
  instance->ImprimirInterno();
}

TzrwBaseDllClassRef ClassDll() { return FClassDll; }
