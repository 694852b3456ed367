// The base of the runtime tests' host call observers: installed for its lifetime, it keeps the calls
// its subclass records as lines, a raised call's message after its line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/exception.h"
#include "runtime/host_call_observer.h"

class CallRecorder : public zrw::runtime::HostCallObserver {
 public:
  std::vector<std::string> calls;

 protected:
  void Add(std::string line, const Exception* error) {
    calls.push_back(error != nullptr ? line + " error: " + error->Message() : std::move(line));
  }

 private:
  zrw::runtime::HostCallObserverScope installed_{this};
};
