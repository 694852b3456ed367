// Writing the call trace file.
#include "app/trace/trace_writer.h"

#include <fmt/format.h>

namespace zrw::app {

TraceWriter::TraceWriter(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
  if (!out_) throw Exception(fmt::format("Cannot write the trace file '{}'.", file.string()));
}

TraceWriter::~TraceWriter() { out_.flush(); }

void TraceWriter::Flush() {
  out_.flush();
  if (!out_) throw Exception(fmt::format("Cannot write the trace file '{}'.", file_.string()));
}

void TraceWriter::Line(std::string_view line) { out_.write(line.data(), static_cast<std::streamsize>(line.size())).put('\n'); }

}  // namespace zrw::app
