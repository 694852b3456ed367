// zrw's configuration: the system's file and the user's, the user's value of a key winning over the
// system's (and an option on the command line over both). Each value is kept with the file it came
// from, which `zrw config` shows and every refusal names.
//
//   database = "postgresql://folha@db.example.com/folha"   # the default of --db
//   report_folders = ["~/relatorios"]                       # searched for reports by name
//   [serve]
//   listen = "127.0.0.1:8321"                               # the default of zrw serve's --listen
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrw::app {

// A configuration file that cannot be read or holds what it must not (exit status 2), its message
// naming the file and, where it has one, the key.
class ConfigurationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename Value>
struct Configured {
  Value value;
  std::filesystem::path file;  // where it was read
};

struct ConfigurationFile {
  std::filesystem::path path;
  bool read = false;  // false: there is no such file
};

struct Configuration {
  // The files looked at, the system's first.
  std::vector<ConfigurationFile> files;
  // A SQLite file's path (absolute) or a PostgreSQL URI without a password.
  std::optional<Configured<std::string>> database;
  // Absolute.
  std::optional<Configured<std::vector<std::filesystem::path>>> reportFolders;
  std::optional<Configured<std::string>> listen;
};

// The configuration files zrw reads, the system's first: <prefix>/etc/zrw/zrw.toml beside zrw's
// installed tree (/etc/zrw/zrw.toml for a zrw in /usr/bin), then $XDG_CONFIG_HOME/zrw/zrw.toml
// (~/.config when XDG_CONFIG_HOME is unset or not absolute). A file that cannot be known (zrw's own
// folder, the home folder) is left out.
std::vector<std::filesystem::path> ConfigurationFiles(const std::filesystem::path& zrwFolder);

// Reads `files` in order, a later one's key winning; a file that is not there is noted and skipped.
// A path in a file is relative to that file's folder ("~/" is the home folder's). Raises
// ConfigurationError for a file that is no TOML, an unknown key, a value of the wrong type, and a
// database location that carries a password.
Configuration ReadConfiguration(const std::vector<std::filesystem::path>& files);

// The configuration in force for the running zrw.
Configuration CurrentConfiguration();

}  // namespace zrw::app
