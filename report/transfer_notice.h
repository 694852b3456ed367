// The transferred-employee notice: after a company's footer, the employees transferred out of that
// company in the competence month, under the notice that their provisions must be moved between
// branches by hand.
//
// The query and its parameter list (`NoticeQuery`, `NoticeParams`) are made by the first notice of a
// run and re-run by the later ones. The notice owns them: the run's clean-up releases them, and an
// error that ends the run before it leaves them to the destructor.
#pragma once

#include <cstdint>
#include <memory>

#include "host/client_dataset.h"
#include "host/params.h"
#include "host/power_param.h"
#include "host/variant.h"
#include "host/zrw_base_dll.h"

namespace velmaro {

class TransferNotice {
 public:
  TransferNotice() = default;
  // Releases the query when one was opened.
  ~TransferNotice();
  TransferNotice(const TransferNotice&) = delete;
  TransferNotice& operator=(const TransferNotice&) = delete;

  // Lists the transfers of `company` in the month of `pCompet`, each line printed once as the notice section
  // through `plugin`; a company without transfers prints nothing.
  void Print(TzrwBaseDll& plugin, TzpqPowerParam& params, std::int32_t company);

  // The clean-up: DestruirSQL on the query, also when none was opened, then the list is freed.
  void Release();

 private:
  void SetParams(std::int32_t company, TDateTime start, TDateTime end);
  void RunQuery();

  std::unique_ptr<TParams> params_;
  std::unique_ptr<TzClientDataSet> query_;
};

}  // namespace velmaro
