// The passwords the command line carries (a PostgreSQL location given to --db or to demo-db's -o),
// kept out of sight: blanked in the process's own arguments, which `ps` and /proc/PID/cmdline show to
// every user of the machine, as soon as zrw starts, and masked in whatever zrw says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/database_location.h"

namespace zrw::app {

class CommandLinePasswords {
 public:
  // Notes the passwords of the arguments, then overwrites each of their bytes in `argv` with '*': the
  // caller copies the arguments first.
  CommandLinePasswords(int argc, char** argv);

  // `message` with each argument's password masked wherever the message quotes the argument.
  std::string Masked(std::string message) const;

 private:
  std::vector<runtime::MaskedText> passwords_;  // the longest first
};

}  // namespace zrw::app
