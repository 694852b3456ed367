// What the tests of Imprimir share: a TVelmaro that counts its instances, a class registered in
// FClassDll for a scope, the message Imprimir raised for an address, and the refusal that names one.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/exception.h"
#include "module/zrw_base_dll_reg.h"
#include "report/velmaro.h"

namespace velmaro::testing {

// A TVelmaro that counts its instances, so a test sees how many Imprimir created and that it freed them.
class CountedVelmaro : public TVelmaro {
 public:
  static constexpr const char* kClassName = "CountedVelmaro";
  explicit CountedVelmaro(TzrwReport& report) : TVelmaro(report) {
    ++created;
    ++alive;
  }
  ~CountedVelmaro() override { --alive; }

  static inline int created = 0;
  static inline int alive = 0;
};

// Puts another class (or none) in FClassDll for the life of the object, the counts back at zero, and
// the module's class back afterwards.
class RegisteredClass {
 public:
  explicit RegisteredClass(TzrwBaseDllClassRef registered) : saved_(FClassDll) {
    FClassDll = registered;
    CountedVelmaro::created = 0;
    CountedVelmaro::alive = 0;
  }
  ~RegisteredClass() { FClassDll = saved_; }
  RegisteredClass(const RegisteredClass&) = delete;
  RegisteredClass& operator=(const RegisteredClass&) = delete;

 private:
  TzrwBaseDllClassRef saved_;
};

// The message Imprimir raised for `address`; "(no error)" when it raised none.
inline std::string ImprimirError(const void* address) {
  try {
    Imprimir(const_cast<void*>(address));
  } catch (const Exception& error) {
    return error.Message();
  }
  return "(no error)";
}

// Imprimir's refusal of `address` as not a report, the address in at least eight hex digits.
inline std::string Refusal(const void* address) {
  char digits[2 * sizeof(std::uintptr_t) + 1];
  std::snprintf(digits, sizeof digits, "%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
  return std::string("Erro: Endereço: ") + digits + " nao é de relatório.";
}

}  // namespace velmaro::testing
