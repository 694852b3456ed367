// The report unit Velmaro: the report class of the vacation provision in days with apportionment.
//
// `TVelmaro` is the class the module registers in `FClassDll`. The host creates it around its report
// object (the base keeps the object), calls `ImprimirInterno` once, and frees it; the whole report is
// printed within that call (see velmaro_run.h for the run and its steps).
#pragma once

#include <string>

#include "host/zrw_base_dll.h"

namespace velmaro {

class TVelmaro : public TzrwBaseDll {
 public:
  static constexpr const char* kClassName = "TVelmaro";

  // `Create`: the base's constructor, keeping the host's report object.
  using TzrwBaseDll::TzrwBaseDll;

  // Class-level: "[versao: 1.0.0.0]", without an instance.
  static std::string Versao();

  // Prints the whole report on the caller's thread; every error of the run leaves it unchanged, after
  // everything the run opened has been released.
  void ImprimirInterno() override;

  // The report reacts to no parameter event.
  void DoParamChange(TObject* sender, TzpqParamItem* param) override;
  void DoParamEnter(TObject* sender, TzpqParamItem* param) override;
  void DoParamExit(TObject* sender, TzpqParamItem* param) override;
};

}  // namespace velmaro
