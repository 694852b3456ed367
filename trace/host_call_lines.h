// Every call the module makes on the host as one line of the call trace: a JSON object with the keys of
// its operation in a fixed order ("op" first), e.g.
//   {"op": "GetValues", "name": "pAno", "value": "2026"}
// A call that raised carries "error" (the message) in place of its result.
//
// The one place that knows how each call is traced: the trace file and the tests' recording host both
// receive their lines from here.
#pragma once

#include <string>
#include <string_view>

#include "runtime/host_call_observer.h"

namespace zrw::trace {

class HostCallLines : public runtime::HostCallObserver {
 public:
  void GetValues(std::string_view name, std::string_view value, const Exception* error) final;
  void SetValues(std::string_view name, std::string_view value, const Exception* error) final;
  void RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) final;
  void CSLShowProgress(int position, int count, bool result, const Exception* error) final;
  void SetCSLIsPageEnd(bool value, const Exception* error) final;
  void NomeEmpresa(int code, std::string_view result, const Exception* error) final;
  void SetIndexFieldNames(std::string_view fields, const Exception* error) final;
  void Locate(std::string_view fields, std::span<const Variant> values, bool result,
              const Exception* error) final;
  void ExecutarSQL(std::string_view sql, const TParams* params, int rows, const Exception* error) final;
  void RefreshSQL(const TParams* params, int rows, const Exception* error) final;
  void DestruirSQL(bool empty) final;

 protected:
  // Receives the line of each call (without its end of line), in the order made; the text lasts until
  // the next call.
  virtual void Line(std::string_view line) = 0;

 private:
  std::string line_;  // reused: no allocation per call once it is long enough
};

}  // namespace zrw::trace
