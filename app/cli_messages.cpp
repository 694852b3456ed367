// CLI11 words its errors in English in a few fixed forms; each known form is read back and said anew.
#include "app/cli_messages.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "app/definition/closest_name.h"
#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// The long options of `command` (zrw's own when empty), as typed: "--param".
std::vector<std::string> LongOptions(const CLI::App& app, const std::string& command) {
  // The search starts from the top-level app, so an empty command, or a name that matches no
  // subcommand, falls back to zrw's own options. Passing {} as the filter makes CLI11 return the
  // defined subcommands rather than those the command line selected.
  const CLI::App* owner = &app;
  for (const CLI::App* each : app.get_subcommands({})) {
    if (each->get_name() == command) owner = each;
  }
  std::vector<std::string> names;
  for (const CLI::Option* option : owner->get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

std::string HelpCommand(const std::string& command) {
  return command.empty() ? "zrw --help" : fmt::format("zrw {} --help", command);
}

// `reversed` as CLI11 lists them, last first.
std::string Unexpected(const std::string& reversed, const CLI::App& app, const std::string& command) {
  // Each word is inserted at the front, which undoes the reversal: "b --a" becomes "--a b". The
  // loop condition is <= so that an empty text still yields one empty word, which words.front()
  // below relies on.
  std::vector<std::string> words;
  for (std::size_t start = 0; start <= reversed.size();) {
    const std::size_t end = std::min(reversed.find(' ', start), reversed.size());
    words.insert(words.begin(), reversed.substr(start, end - start));
    start = end + 1;
  }
  const std::string arguments = fmt::format("{}", fmt::join(words, " "));
  const std::string& first = words.front();
  if (first.starts_with("--")) {
    // Only the part before '=' is compared with the option names: "--parm=x=1" is looked up as
    // "--parm". Without a '=' find returns npos and the whole word is kept.
    const std::string option = first.substr(0, first.find('='));
    if (const auto closest = ClosestName(option, LongOptions(app, command))) {
      return Say("{} was not expected; did you mean '{}'? ('{}' lists the options.)", arguments, *closest,
                 HelpCommand(command));
    }
  }
  return Say("{} was not expected: '{}' lists the options and arguments.", arguments, HelpCommand(command));
}

}  // namespace

std::string ParseErrorMessage(const CLI::ParseError& error, const CLI::App& app, const std::string& command) {
  // The text is copied into a named string because the match results hold iterators into it; it
  // has to outlive each use of match below.
  const std::string text = error.what();
  std::smatch match;
  if (std::regex_match(text, match, std::regex("The following arguments? (?:was|were) not expected: (.*)"))) {
    return Unexpected(match[1], app, command);
  }
  // This must come before the general conversion pattern, which matches numbers too. A value of
  // digits alone that failed to convert, such as 99999999999999999999, is reported as out of
  // range; "abc" goes on to the next pattern and is reported as not a whole number.
  if (std::regex_match(text, match, std::regex("Could not convert: (\\S+) = (-?[0-9]+)"))) {
    return Say("{0} {1}: the number is out of range; type, for example, {0} 1.", match[1].str(), match[2].str());
  }
  if (std::regex_match(text, match, std::regex("Could not convert: (\\S+) = (.*)"))) {
    return Say("{0} {1}: '{1}' is not a whole number; type, for example, {0} 1.", match[1].str(),
               match[2].str());
  }
  if (std::regex_match(text, match, std::regex("(\\S+): Value (\\S+) not in range (\\S+) to (\\S+)"))) {
    return Say("{0} {1}: give a number from {2} to {3}.", match[1].str(), match[2].str(), match[3].str(),
               match[4].str());
  }
  if (std::regex_match(text, match, std::regex("(\\S+): (.*) not in \\{(.*)\\}"))) {
    return Say("{0} {1}: give one of {2}.", match[1].str(), match[2].str(), match[3].str());
  }
  // The count and the type name are matched but not captured, so "--db: 1 required TEXT missing"
  // gives a message that names only --db.
  if (std::regex_match(text, match, std::regex("(\\S+): \\d+ required \\S+ missing"))) {
    return Say("{} needs a value: '{}' says which.", match[1].str(), HelpCommand(command));
  }
  if (std::regex_match(text, match, std::regex("(\\S+): At Most 1 required but received (\\d+)"))) {
    return Say("{} was given {} times: give it once ('{}' lists the options).", match[1].str(), match[2].str(),
               HelpCommand(command));
  }
  if (std::regex_match(text, match, std::regex("(\\S+) is required"))) {
    return Say("{} is missing: '{}' says what to give.", match[1].str(), HelpCommand(command));
  }
  return text;
}

}  // namespace zrw::app
