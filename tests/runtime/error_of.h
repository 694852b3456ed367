// The message of the runtime's error that an action raised, for tests that compare it.
#pragma once

#include <functional>
#include <string>

#include "host/exception.h"

inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no error";
}
