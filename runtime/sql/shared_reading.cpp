// One view of the database for the default connection and the host connections that join it.
#include "runtime/shared_reading.h"

#include "runtime/default_database.h"
#include "runtime/sql/connection.h"

namespace zrw::runtime {

// Opens a reading on the default connection and holds changes off until the last sharer has left;
// End waits for that moment before closing the reading. The mutex guards the count that both sides
// share.
SharedReading::SharedReading(std::size_t sharers)
    : view_(DefaultConnection().BeginSharedReading()), waiting_(sharers) {
  if (waiting_ == 0) view_.changesHeldOff.reset();
}

SharedReading::~SharedReading() {
  if (ended_) return;
  {
    const std::lock_guard lock(mutex_);
    view_.changesHeldOff.reset();
  }
  try {
    if (HasDefaultDatabase()) DefaultConnection().EndSharedReading();
  } catch (...) {
  }
}

void SharedReading::End() {
  std::unique_lock lock(mutex_);
  allLeft_.wait(lock, [this] { return waiting_ == 0; });
  ended_ = true;
  DefaultConnection().EndSharedReading();
}

void SharedReading::SharerLeft() noexcept {
  const std::lock_guard lock(mutex_);
  // With three sharers, the third call releases the hold and wakes End.
  if (--waiting_ != 0) return;
  view_.changesHeldOff.reset();
  allLeft_.notify_all();
}

void SharedReading::Sharer::Leave() noexcept {
  // Counting one sharer twice would let End go on while another is still joining.
  if (left_) return;
  left_ = true;
  reading_.SharerLeft();
}

}  // namespace zrw::runtime
