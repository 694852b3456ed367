// An output of pages: the printed sections laid out into the pages the text shows, rendered once the
// run is over by the format (text, PDF).
#pragma once

#include <vector>

#include "app/layout/outline.h"
#include "app/layout/page_model.h"
#include "app/output/output_sink.h"
#include "app/run/paged_layout.h"

namespace zrw::app {

class PagedSink : public OutputSink {
 public:
  // `outline` (the groups the pages' outline keeps) must outlive the sink.
  PagedSink(const SinkInputs& inputs, const OutlineDeclaration& outline)
      : inputs_(inputs), layout_(inputs.definition, inputs.fields, outline) {}

  void Print(int section) final { layout_.Print(section); }
  void PageEnd() final { layout_.PageEnd(); }
  // The no-rows text added when the query returned no row, the pages rendered.
  void Finish() final {
    if (inputs_.noRows) layout_.PrintNoRows();
    const std::vector<Page> pages = layout_.Finish();
    Render(pages, layout_.Outline());
  }

 protected:
  const SinkInputs& Inputs() const noexcept { return inputs_; }
  // Writes `pages`, whose groups are `outline`; raises Exception when they cannot be written.
  virtual void Render(const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline) = 0;

 private:
  SinkInputs inputs_;
  PagedLayout layout_;
};

}  // namespace zrw::app
