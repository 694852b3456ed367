// What the port's calls raise when the system refuses: the system's own reason, for the caller to put
// in a sentence of its own.
#pragma once

#include <stdexcept>

namespace zrw::port {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zrw::port
