// zrwBaseDllReg: the module's registration unit.
//
// `FClassDll` holds the registered report class from the module's initialisation until it is
// unloaded; `Imprimir` and `ClassDll` are the only exports of the module, by name with C linkage.
#pragma once

#include "host/zrw_api.h"
#include "host/zrw_base_dll.h"

// The registered report class; empty until the module's initialisation stores it.
extern TzrwBaseDllClassRef FClassDll;

extern "C" {
// Prints one report. `report` must be a live host report object (TzrwReport or derived): it is checked
// in the runtime's registry before it is used, and anything else raises
// "Erro: Endereço: <address> nao é de relatório." (the address in at least eight upper-case hex
// digits). With no class registered it raises "FClassDll está nil.". Otherwise an instance of the
// registered class is created around `report`, runs the report, and is freed also when the run
// raised; the run's error then reaches the caller unchanged.
ZRW_MODULE_EXPORT void ZRW_STDCALL Imprimir(void* report);

// The class held in FClassDll.
ZRW_MODULE_EXPORT TzrwBaseDllClassRef ClassDll();
}
