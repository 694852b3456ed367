// Capturing and rendering the page band.
#include "app/layout/page_band.h"

namespace zrw::app {
namespace {

class CapturedFields : public FieldSource {
 public:
  CapturedFields(const std::vector<std::string>& captured, int number, int count)
      : captured_(captured), number_(number), count_(count) {}

  std::string Text(const TemplateField& field) const override {
    switch (field.kind) {
      case FieldSourceKind::PageNumber:
        return std::to_string(number_);
      case FieldSourceKind::PageCount:
        return std::to_string(count_);
      default:
        return captured_.at(field.slot);
    }
  }

 private:
  const std::vector<std::string>& captured_;
  int number_;
  int count_;
};

}  // namespace

std::vector<std::string> PageBand::Capture(const FieldSource& source) const {
  std::vector<std::string> values(header_.FieldCount());
  header_.ForEachField([&](const TemplateField& field) {
    if (field.kind != FieldSourceKind::PageNumber && field.kind != FieldSourceKind::PageCount) {
      values[field.slot] = source.Text(field);
    }
  });
  return values;
}

std::vector<std::string> PageBand::Render(const std::vector<std::string>& captured, int number,
                                          int count) const {
  const CapturedFields fields(captured, number, count);
  std::vector<std::string> lines;
  for (std::size_t line = 0; line < header_.Lines().size(); ++line)
    lines.push_back(header_.RenderLine(line, fields));
  return lines;
}

}  // namespace zrw::app
