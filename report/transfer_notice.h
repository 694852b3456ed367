// What the transfer notices of a run share: the query and its parameter list, made by the first notice
// and re-run by the later ones, released when the run ends.
#pragma once

#include <memory>

#include "host/dataset.h"
#include "host/params.h"

namespace velmaro {

struct TransferNotice {
  // `NoticeParams` and `NoticeQuery`; none until the first notice.
  std::unique_ptr<TParams> params;
  std::unique_ptr<TzClientDataSet> query;
};

}  // namespace velmaro
