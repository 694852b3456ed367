// Showing zrw's configuration.
#include "app/config_command.h"

#include <toml++/toml.h>

#include <sstream>

#include "app/i18n/messages.h"
#include "app/serve/serve_command.h"

namespace zrw::app {
namespace {

// A template because the configured values differ in type; only the file's name is used, whatever
// the value is.
template <typename Value>
std::string Source(const std::optional<Configured<Value>>& value) {
  return value ? Say("from {}", value->file.string()) : Tr("zrw's default");
}

// Printing through a toml++ value leaves quoting and escaping to the library, so a text with
// quotes or backslashes still comes out as valid TOML.
std::string Quoted(const std::string& text) {
  std::ostringstream out;
  out << toml::value<std::string>(text);
  return out.str();
}

std::string Listed(const std::vector<std::filesystem::path>& folders) {
  toml::array array;
  for (const std::filesystem::path& folder : folders) array.push_back(folder.string());
  std::ostringstream out;
  out << array;
  return out.str();
}

}  // namespace

// Whatever is not a setting is written behind '#', so that the output keeps the form of a
// configuration file. A key without a configured value becomes a comment too, except listen, which
// has a default to show.
void RunConfig(const Configuration& configuration, const std::filesystem::path& examples, std::ostream& out) {
  out << Tr("# The files read, a later one's value winning over an earlier one's (and an option over both):")
      << '\n';
  for (const ConfigurationFile& file : configuration.files) {
    out << (file.read ? Say("#   {}", file.path.string()) : Say("#   {} (not there)", file.path.string()))
        << '\n';
  }
  if (configuration.database) {
    out << "database = " << Quoted(configuration.database->value) << "  # " << Source(configuration.database)
        << '\n';
  } else {
    out << Tr("# database: none configured; each report runs on its definition's") << '\n';
  }
  if (configuration.reportFolders) {
    out << "report_folders = " << Listed(configuration.reportFolders->value) << "  # "
        << Source(configuration.reportFolders) << '\n';
  } else {
    out << Tr("# report_folders: none configured") << '\n';
  }
  if (!examples.empty())
    out << Say("# and after them the examples installed with zrw: {}", examples.string()) << '\n';
  // The table header has to follow the top-level keys: in TOML, a key written after [serve] would
  // belong to that table.
  out << "\n[serve]\n";
  // The default is taken from a freshly made ServeOptions, so it is not repeated here and follows
  // a change made there.
  out << "listen = " << Quoted(configuration.listen ? configuration.listen->value : ServeOptions{}.listen)
      << "  # " << Source(configuration.listen) << '\n';
}

}  // namespace zrw::app
