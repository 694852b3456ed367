// Every call the module makes on the host as one line of the call trace: a JSON object with the keys of
// its operation in a fixed order ("op" first), e.g.
//   {"op": "GetValues", "name": "pAno", "value": "2026"}
// A call that raised carries "error" (the message) in place of its result.
//
// The one place that knows how each call is traced: the trace file and the tests' recording host both
// receive their lines from here.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/host_call_observer.h"

namespace zrw::app {

using TraceLine = nlohmann::ordered_json;

// `line` as the trace writes it: one line of JSON with ", " and ": " between items; texts stay UTF-8.
std::string JsonLine(const TraceLine& line);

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
  // Receives the line of each call, in the order made.
  virtual void Line(TraceLine line) = 0;
};

}  // namespace zrw::app
