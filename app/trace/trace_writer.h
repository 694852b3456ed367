// The call trace: one JSON object per line for every call the module makes on the host, in the order
// made, with the keys of each operation in a fixed order ("op" first), written as
//   {"op": "GetValues", "name": "pAno", "value": "2026"}
// A call that raised carries "error" (the message) in place of its result.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/host_call_observer.h"

namespace zrw::app {

// `value` as one line of JSON with ", " and ": " between items; texts stay UTF-8.
std::string JsonLine(const nlohmann::ordered_json& value);

class TraceWriter : public runtime::HostCallObserver {
 public:
  // Opens (truncates) `file`; raises Exception when it cannot be written.
  explicit TraceWriter(const std::filesystem::path& file);
  // Flushes what was written, however the run ended.
  ~TraceWriter() override;

  void GetValues(std::string_view name, std::string_view value, const Exception* error) override;
  void SetValues(std::string_view name, std::string_view value, const Exception* error) override;
  void RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) override;
  void CSLShowProgress(int position, int count, bool result, const Exception* error) override;
  void SetCSLIsPageEnd(bool value, const Exception* error) override;
  void NomeEmpresa(int code, std::string_view result, const Exception* error) override;
  void SetIndexFieldNames(std::string_view fields, const Exception* error) override;
  void Locate(std::string_view fields, std::span<const Variant> values, bool result,
              const Exception* error) override;
  void ExecutarSQL(std::string_view sql, const TParams* params, int rows, const Exception* error) override;
  void RefreshSQL(const TParams* params, int rows, const Exception* error) override;
  void DestruirSQL(bool empty) override;

  // Writes buffered lines to the file; raises Exception when the file could not be written.
  void Flush();

 private:
  void Write(const nlohmann::ordered_json& line);

  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace zrw::app
