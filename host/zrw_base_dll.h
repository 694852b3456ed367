// The plug-in base class and the class reference that a module registers.
//
// A module derives its report class from `TzrwBaseDll`, overriding its virtual operations; the host
// creates an instance around its report object through the class record (`TzrwBaseDllClass`), which
// models the host's class reference and virtual constructor: the record names the class, answers its
// class-level `Versao` without an instance, and its factory runs the class's own constructor.
#pragma once

#include <memory>
#include <string>

#include "zrw_api.h"
#include "zrw_report.h"

// Host user-interface and report-designer types that the plug-in interface names; opaque here.
class TObject;
class TzDMReport;
class TzpqParamItem;
class TWinControl;

class ZRW_API TzrwBaseDll {
 public:
  // Keeps `report` for the instance; the report belongs to the host and must outlive the instance.
  explicit TzrwBaseDll(TzrwReport& report);
  virtual ~TzrwBaseDll();
  TzrwBaseDll(const TzrwBaseDll&) = delete;
  TzrwBaseDll& operator=(const TzrwBaseDll&) = delete;

  // The virtual operations, in the host's order. The base behaviour of each does nothing.
  // (`Versao` is class-level: see TzrwBaseDllClass. The constructor is `Create`.)
  virtual void CriarListaSectionsParaZebrar();
  virtual void CriarListaSectionsTrocaCor();
  virtual void RepInterno(TzDMReport* report);
  virtual void ImprimirInterno();
  virtual void DoParamChange(TObject* sender, TzpqParamItem* param);
  virtual void DoParamEnter(TObject* sender, TzpqParamItem* param);
  virtual void DoParamExit(TObject* sender, TzpqParamItem* param);
  virtual void DoZebradoBeforeSection(TObject* object, int number);
  virtual void DepoisConfigurar(TWinControl* control);
  virtual void AntesConfigurar(TWinControl* control);

  // The base's class-level version text.
  static std::string Versao();

  // The host report object kept by the constructor.
  TzrwReport& Report() const noexcept { return *report_; }
  // Prints section `section` of the report on behalf of the plug-in.
  bool RepPrintSection(int section);

 private:
  TzrwReport* report_;
};

// A class reference: the registered class's name, class-level version and virtual constructor.
struct TzrwBaseDllClass {
  const char* className;
  std::string (*versao)();
  std::unique_ptr<TzrwBaseDll> (*create)(TzrwReport& report);
};
using TzrwBaseDllClassRef = const TzrwBaseDllClass*;

// The class reference of `T`, a class derived from TzrwBaseDll with a static `Versao()`, a constructor
// taking TzrwReport& and a static `kClassName`. One record per class.
template <class T>
TzrwBaseDllClassRef ClassOf() {
  static const TzrwBaseDllClass record{
      T::kClassName,
      &T::Versao,
      [](TzrwReport& report) -> std::unique_ptr<TzrwBaseDll> { return std::make_unique<T>(report); },
  };
  return &record;
}

// Signatures of a module's exports, resolved by name with C linkage.
extern "C" {
using ImprimirProc = void(ZRW_STDCALL*)(void* report);
using ClassDllProc = TzrwBaseDllClassRef (*)();
}
