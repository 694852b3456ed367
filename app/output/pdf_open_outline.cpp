// Setting the catalog's page mode with qpdf.
#include "app/output/pdf_open_outline.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace zrw::app {
namespace {

class StreamPipeline : public Pipeline {
 public:
  explicit StreamPipeline(std::ostream& out) : Pipeline("zrw PDF output", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t length) override {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  }
  void finish() override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace

void WriteOpeningWithOutline(std::string_view pdf, std::ostream& out) {
  QPDF document;
  document.setSuppressWarnings(true);
  document.setAttemptRecovery(false);
  document.processMemoryFile("zrw PDF", pdf.data(), pdf.size());
  document.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
  StreamPipeline pipeline(out);
  QPDFWriter writer(document);
  writer.setOutputPipeline(&pipeline);
  // cairo's streams are copied as they are, compressed; the document's identifier follows its content,
  // so the same pages give the same file.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setDeterministicID(true);
  writer.write();
}

}  // namespace zrw::app
