// The figures a run printed, for reconciling: at every print of a declared section, the values of its
// declared fields (the report parameters as they are when the section prints) and the keys of its group.
//
// A group's keys come from the row it closes on: the last row the module processed, which is the row
// that was current when the module last reported progress before the print (the module reports
// progress once a row, after making the next row current), or, before the first progress call, the row
// current at the print. This holds for any module that processes the rows one by one in its own order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/definition/reconciliation.h"
#include "app/run/report_printer.h"
#include "host/dataset.h"
#include "host/power_param.h"
#include "host/variant.h"

namespace zrw::app {

struct PrintedFigures {
  std::vector<std::string> keys;    // in the order of the reconciliation's keys
  std::vector<std::string> values;  // in the order of its fields
};

class FigureRecorder : public SectionSink {
 public:
  // All must outlive the recorder. Raises Exception naming a key column that `rows` lacks.
  FigureRecorder(std::span<const Reconciliation> reconciliations, const TzpqPowerParam& params, TDataSet& rows);

  void Print(int section) override;
  void PageEnd() override {}
  void Progress(int position, int count) override;

  // The prints of reconciliation i, in the order printed.
  const std::vector<PrintedFigures>& Prints(std::size_t i) const { return prints_[i]; }

 private:
  // The key values of a row and their texts.
  struct RowKeys {
    std::vector<Variant> values;
    std::vector<std::string> texts;
  };
  // Brings `keys` to those of the current row, writing again only the texts of values that changed
  // (the keys of consecutive rows are mostly the same group's).
  void ReadCurrentKeys(RowKeys& keys) const;

  std::span<const Reconciliation> reconciliations_;
  const TzpqPowerParam& params_;
  TDataSet& rows_;
  std::vector<int> keyColumns_;                   // every key column, once
  std::vector<std::vector<std::size_t>> keyPlaces_;  // per reconciliation: its keys among keyColumns_
  RowKeys processedKeys_;  // of the row the last prints close on
  RowKeys currentKeys_;    // of the row current at the last progress call
  bool progressed_ = false;
  std::vector<std::vector<PrintedFigures>> prints_;
};

}  // namespace zrw::app
