// Recording the printed figures of the declared sections.
#include "app/check/printed_figures.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "app/i18n/messages.h"
#include "host/exception.h"
#include "host/field.h"

namespace zrw::app {

FigureRecorder::FigureRecorder(std::span<const Reconciliation> reconciliations, const TzpqPowerParam& params,
                               TDataSet& rows)
    : reconciliations_(reconciliations), params_(params), rows_(rows), prints_(reconciliations.size()) {
  for (const Reconciliation& reconciliation : reconciliations) {
    std::vector<std::size_t>& places = keyPlaces_.emplace_back();
    for (const std::string& key : reconciliation.keys) {
      int column = -1;
      try {
        column = rows.FieldByName(key).Index();
      } catch (const Exception&) {
        throw Exception(Say("The reconciliation of section {} groups by the column '{}', which the report's "
                            "query does not return.",
                            reconciliation.section, key));
      }
      auto known = std::find(keyColumns_.begin(), keyColumns_.end(), column);
      if (known == keyColumns_.end()) known = keyColumns_.insert(known, column);
      places.push_back(static_cast<std::size_t>(known - keyColumns_.begin()));
    }
  }
}

namespace {

// Whether two values are written alike: the same kind and value, a double to the bit (0 and -0 differ).
bool WrittenAlike(const Variant& a, const Variant& b) {
  if (a.Type() == VariantType::Double && b.Type() == VariantType::Double) {
    return std::bit_cast<std::uint64_t>(a.AsDouble()) == std::bit_cast<std::uint64_t>(b.AsDouble());
  }
  return a == b;
}

}  // namespace

void FigureRecorder::ReadCurrentKeys(RowKeys& keys) const {
  if (rows_.RecordCount() == 0) {
    keys.values.clear();
    keys.texts.clear();
    return;
  }
  // A null value's text is the empty one, as a new place holds.
  keys.values.resize(keyColumns_.size());
  keys.texts.resize(keyColumns_.size());
  for (std::size_t i = 0; i < keyColumns_.size(); ++i) {
    Variant value = rows_.Fields(keyColumns_[i]).Value();
    if (WrittenAlike(value, keys.values[i])) continue;
    keys.texts[i] = value.ToString();
    keys.values[i] = std::move(value);
  }
}

// Before the first progress call the processed row is the one current at the prints (Print keeps it).
void FigureRecorder::Progress(int, int) {
  if (progressed_) std::swap(processedKeys_, currentKeys_);
  ReadCurrentKeys(currentKeys_);
  progressed_ = true;
}

void FigureRecorder::Print(int section) {
  if (!progressed_) ReadCurrentKeys(processedKeys_);
  for (std::size_t i = 0; i < reconciliations_.size(); ++i) {
    const Reconciliation& reconciliation = reconciliations_[i];
    if (reconciliation.section != section) continue;
    PrintedFigures& figures = prints_[i].emplace_back();
    for (const std::size_t place : keyPlaces_[i]) {
      figures.keys.push_back(place < processedKeys_.texts.size() ? processedKeys_.texts[place] : std::string());
    }
    for (const ReconciledField& field : reconciliation.fields) {
      const std::string* value = params_.Peek(field.name);
      figures.values.push_back(value != nullptr ? *value : std::string());
    }
  }
}

}  // namespace zrw::app
