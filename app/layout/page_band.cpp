// Capturing and rendering the page band.
#include "app/layout/page_band.h"

namespace zrw::app {
namespace {

class CapturedFields : public FieldSource {
 public:
  // Keeps a reference to the captured values, so it must not outlive them; the callers below use
  // it only as a temporary within one rendering.
  CapturedFields(const std::vector<std::string>& captured, std::size_t offset, int number, int count)
      : captured_(captured), offset_(offset), number_(number), count_(count) {}

  std::string Text(const TemplateField& field) const override {
    switch (field.kind) {
      case FieldSourceKind::PageNumber:
        return std::to_string(number_);
      case FieldSourceKind::PageCount:
        return std::to_string(count_);
      default:
        // Slots count from 0 within each template, and the offset moves them to that template's
        // part. Values captured from a band with fewer fields raise out_of_range here.
        return captured_.at(offset_ + field.slot);
    }
  }

 private:
  const std::vector<std::string>& captured_;
  std::size_t offset_;  // where the template's values start among the captured
  int number_;
  int count_;
};

void CaptureInto(const Template& layout, const FieldSource& source, std::vector<std::string>& values) {
  const std::size_t offset = values.size();
  // Room for all the slots is made first, as values are stored by slot and not in the order the
  // fields are visited.
  values.resize(offset + layout.FieldCount());
  layout.ForEachField([&](const TemplateField& field) {
    if (field.kind != FieldSourceKind::PageNumber && field.kind != FieldSourceKind::PageCount) {
      values[offset + field.slot] = source.Text(field);
    }
  });
}

void RenderInto(const Template& layout, const FieldSource& fields, std::vector<std::string>& lines) {
  for (std::size_t line = 0; line < layout.Lines().size(); ++line) lines.push_back(layout.RenderLine(line, fields));
}

}  // namespace

std::vector<std::string> PageBand::Capture(const FieldSource& source) const {
  std::vector<std::string> values;
  // Render and RenderFooter work out their offsets from this order: header, headings, footer.
  // Changing it here means changing it there.
  CaptureInto(header_, source, values);
  // Captured even for a page that may turn out without headings, as that is told only to Render;
  // the footer's offset can then count them in every case.
  if (headings_) CaptureInto(*headings_, source, values);
  if (footer_) CaptureInto(*footer_, source, values);
  return values;
}

std::vector<std::string> PageBand::RenderFooter(const std::vector<std::string>& captured, int number,
                                                int count) const {
  std::vector<std::string> lines;
  if (!footer_) return lines;
  // With 3 header fields and 2 headings fields, the footer's values start at index 5; without
  // headings, at 3.
  const std::size_t offset = static_cast<std::size_t>(header_.FieldCount() + (headings_ ? headings_->FieldCount() : 0));
  RenderInto(*footer_, CapturedFields(captured, offset, number, count), lines);
  return lines;
}

std::vector<std::string> PageBand::Render(const std::vector<std::string>& captured, int number, int count,
                                          bool headed) const {
  std::vector<std::string> lines;
  RenderInto(header_, CapturedFields(captured, 0, number, count), lines);
  // Leaving the headings out drops their lines only; the captured values stay where they are.
  if (headings_ && headed) {
    RenderInto(*headings_, CapturedFields(captured, static_cast<std::size_t>(header_.FieldCount()), number, count),
               lines);
  }
  return lines;
}

}  // namespace zrw::app
