// The call trace file: the line of every host call (trace/host_call_lines.h), one per line, in the order made.
// It is written as output files are (output_file.h), so a trace appears whole or not at all, and two
// runs writing the same trace leave the one or the other, never a mix.
#pragma once

#include <filesystem>

#include "app/output/output_file.h"
#include "trace/host_call_lines.h"

namespace zrw::app {

class TraceWriter : public trace::HostCallLines {
 public:
  // Creates the trace that will take the place of `file`; raises Exception when it cannot be written.
  explicit TraceWriter(const std::filesystem::path& file);
  // Puts what was written in place, however the module's call ended.
  ~TraceWriter() override;

  // Puts the trace in place; raises Exception when it could not be written.
  void Flush();

 protected:
  void Line(std::string_view line) override;

 private:
  OutputFile out_;
  bool flushed_ = false;
};

}  // namespace zrw::app
