// The runtime's general error type. Its destructor is the key function: the type information is
// emitted here alone, so every module and the host catch the same type.
#include "host/exception.h"

Exception::Exception(std::string message) : message_(std::move(message)) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return message_.c_str(); }
