// One view of the database shared by the host's reading on the default connection and on host
// connections of its own (HostConnection), each on a thread of its own: what another program commits
// meanwhile shows in all of them or in none, so figures read apart can be compared.
//
// On PostgreSQL the default connection's transaction (REPEATABLE READ, READ ONLY) exports its snapshot
// and each other connection's transaction imports it. On SQLite a write lock, taken before the default
// connection begins to read and let go once every other has begun, keeps any commit from coming
// between their readings, under either journal; other programs' writes wait meanwhile as they wait
// for one another.
//
// Only the host application and tests use this header; modules see host/ alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "host/zrw_api.h"

namespace zrw::runtime {

// What a connection that begins a shared reading hands to those that join it.
struct ReadingView {
  std::string snapshot;  // the server's exported snapshot; empty on SQLite
  // Whatever keeps the database from changing until every other connection has begun (on SQLite, the
  // write lock); released when the last has.
  std::shared_ptr<void> changesHeldOff;
};

class ZRW_API SharedReading {
 public:
  // Begins reading the default database for its own queries and for `sharers` host connections,
  // each of which must join it (HostConnection::Join) or give up (its Sharer going). Raises Exception
  // when the database cannot give one view: the server refuses, or on SQLite another program holds
  // its write lock past the statement timeout.
  explicit SharedReading(std::size_t sharers);
  // Ends the default connection's reading if End has not (without waiting for the sharers, whose
  // joining then fails); errors go unsaid, as another error is under way.
  ~SharedReading();
  SharedReading(const SharedReading&) = delete;
  SharedReading& operator=(const SharedReading&) = delete;

  // Waits until every sharer has joined or given up, then ends the default connection's reading:
  // its later queries see the database as it is by then. Raises Exception when the end fails.
  void End();

  // One sharer's place: End waits for it until it has joined or is gone.
  class ZRW_API Sharer {
   public:
    explicit Sharer(SharedReading& reading) noexcept : reading_(reading) {}
    ~Sharer() { Leave(); }
    Sharer(const Sharer&) = delete;
    Sharer& operator=(const Sharer&) = delete;

    // What the connection joining needs (PostgreSQL's snapshot).
    const std::string& Snapshot() const noexcept { return reading_.view_.snapshot; }
    // Tells the reading that End need not wait for this sharer; once only.
    void Leave() noexcept;

   private:
    SharedReading& reading_;
    bool left_ = false;
  };

 private:
  void SharerLeft() noexcept;

  ReadingView view_;
  std::mutex mutex_;
  std::condition_variable allLeft_;
  std::size_t waiting_;
  bool ended_ = false;
};

}  // namespace zrw::runtime
