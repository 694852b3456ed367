// The rows the benchmarks run on: the demo database of `zrw demo-db` written to a temporary file and its
// report rows loaded into a client dataset, as the host application loads them before a run.
//
// The database stays on disk while the object lives, because the run reads company names and transfers
// from it; `Activate` makes it the default connection for the benchmark about to run.
#pragma once

#include <filesystem>
#include <memory>

#include "host/client_dataset.h"

namespace zrw::bench {

class DemoRows {
 public:
  explicit DemoRows(long long rows);
  ~DemoRows();
  DemoRows(const DemoRows&) = delete;
  DemoRows& operator=(const DemoRows&) = delete;

  // The rows of the same size, made once per process.
  static DemoRows& OfSize(long long rows);
  // Releases every size's rows before the process ends: the default connection they close belongs to
  // the thread, whose objects are gone by the time static ones are destroyed.
  static void ReleaseAll();

  // Opens this database as the default connection, replacing the one open.
  void Activate() const;
  // Puts the rows back in the order the query delivered them, standing on the first.
  void RestoreDeliveredOrder();

  TzClientDataSet& Dataset() { return *dataset_; }
  long long RowCount() const { return rows_; }

 private:
  long long rows_;
  std::filesystem::path file_;
  std::unique_ptr<TzClientDataSet> dataset_;
};

}  // namespace zrw::bench
