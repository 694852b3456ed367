// A report's query, as a plug-in module sees it.
#pragma once

#include "dataset.h"
#include "zrw_api.h"

// One query of the report.
class ZRW_API TzpqQuery {
 public:
  explicit TzpqQuery(TDataSet& dataset) : dataset_(&dataset) {}
  // The query's open dataset.
  TDataSet& GetDataQuery() const { return *dataset_; }

 private:
  TDataSet* dataset_;
};
