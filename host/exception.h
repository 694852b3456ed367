// The runtime's general error type.
//
// Every error the host runtime raises, and every error a module raises, is an `Exception` carrying a
// complete sentence as its message. Its type information lives in the runtime library alone, so the host
// catches by this type whatever side of the module boundary raised it.
#pragma once

#include <exception>
#include <string>

#include "zrw_api.h"

class ZRW_API Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  ~Exception() override;

  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  const char* what() const noexcept override;
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};
