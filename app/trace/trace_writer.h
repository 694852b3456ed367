// The call trace file: the line of every host call (host_call_lines.h), one per line, in the order made.
#pragma once

#include <filesystem>
#include <fstream>

#include "app/trace/host_call_lines.h"

namespace zrw::app {

class TraceWriter : public HostCallLines {
 public:
  // Opens (truncates) `file`; raises Exception when it cannot be written.
  explicit TraceWriter(const std::filesystem::path& file);
  // Flushes what was written, however the run ended.
  ~TraceWriter() override;

  // Writes buffered lines to the file; raises Exception when the file could not be written.
  void Flush();

 protected:
  void Line(std::string_view line) override;

 private:
  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace zrw::app
