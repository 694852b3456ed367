// Keeping the command line's passwords out of sight.
#include "app/command_line_passwords.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace zrw::app {

CommandLinePasswords::CommandLinePasswords(int argc, char** argv) {
  // The first entry of argv is the program's name, so the scan starts at 1. The passwords of an
  // argument must be collected before BlankPasswords overwrites that same memory.
  for (int index = 1; index < argc; ++index) {
    for (runtime::MaskedText& password : runtime::PasswordsInArgument(argv[index])) {
      passwords_.push_back(std::move(password));
    }
    runtime::BlankPasswords(std::span<char>(argv[index], std::strlen(argv[index])));
  }
  // The longest comes first so that a text contained in a longer one is not replaced inside it,
  // which would keep the longer one from being found.
  std::sort(passwords_.begin(), passwords_.end(), [](const runtime::MaskedText& left, const runtime::MaskedText& right) {
    return left.written.size() > right.written.size();
  });
}

std::string CommandLinePasswords::Masked(std::string message) const {
  for (const runtime::MaskedText& password : passwords_) {
    // The search resumes behind the inserted mask, so the replacement itself is not searched
    // again.
    for (auto at = message.find(password.written); at != std::string::npos;
         at = message.find(password.written, at + password.masked.size())) {
      message.replace(at, password.written.size(), password.masked);
    }
  }
  return message;
}

}  // namespace zrw::app
