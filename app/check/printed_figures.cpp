// Recording the printed figures of the declared sections.
#include "app/check/printed_figures.h"

#include <algorithm>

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

std::vector<std::string> FigureRecorder::CurrentKeys() const {
  std::vector<std::string> keys;
  if (rows_.RecordCount() == 0) return keys;
  for (const int column : keyColumns_) keys.push_back(rows_.Fields(column).Value().ToString());
  return keys;
}

// Before the first progress call the processed row is the one current at the prints (Print keeps it).
void FigureRecorder::Progress(int, int) {
  if (progressed_) processedKeys_ = std::move(currentKeys_);
  currentKeys_ = CurrentKeys();
  progressed_ = true;
}

void FigureRecorder::Print(int section) {
  if (!progressed_) processedKeys_ = CurrentKeys();
  for (std::size_t i = 0; i < reconciliations_.size(); ++i) {
    const Reconciliation& reconciliation = reconciliations_[i];
    if (reconciliation.section != section) continue;
    PrintedFigures& figures = prints_[i].emplace_back();
    for (const std::size_t place : keyPlaces_[i]) {
      figures.keys.push_back(place < processedKeys_.size() ? processedKeys_[place] : std::string());
    }
    for (const ReconciledField& field : reconciliation.fields) {
      const std::string* value = params_.Peek(field.name);
      figures.values.push_back(value != nullptr ? *value : std::string());
    }
  }
}

}  // namespace zrw::app
