// Writing the call trace file.
#include "app/trace/trace_writer.h"

#include "app/i18n/messages.h"
#include "host/exception.h"

namespace zrw::app {

TraceWriter::TraceWriter(const std::filesystem::path& file)
    : out_(file, OutputFile::Naming::Unnamed, Tr("trace file")) {}

TraceWriter::~TraceWriter() {
  if (flushed_) return;
  try {
    out_.Commit();
  } catch (const Exception&) {
    // The run's own error is on its way out; it is the one to tell.
  }
}

void TraceWriter::Flush() {
  flushed_ = true;
  out_.Commit();
}

void TraceWriter::Line(std::string_view line) {
  out_.Stream().write(line.data(), static_cast<std::streamsize>(line.size())).put('\n');
}

}  // namespace zrw::app
