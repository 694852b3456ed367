// CLI11's parse errors said in zrw's words, in the user's language, with what to type instead.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zrw::app {

// The message for `error`, raised while parsing for the command `command` of `app` (its name, or
// empty for zrw itself). CLI11's own text when it is of a kind zrw does not know.
std::string ParseErrorMessage(const CLI::ParseError& error, const CLI::App& app, const std::string& command);

}  // namespace zrw::app
