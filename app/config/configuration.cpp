// Reading zrw's configuration files.
#include "app/config/configuration.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/definition/closest_name.h"
#include "app/definition/toml_bounds.h"
#include "app/i18n/messages.h"
#include "port/executable_folder.h"
#include "runtime/database_location.h"

namespace zrw::app {
namespace {

// These names serve only the advice in error messages; Read and ReadServe compare against their
// own literals. A new key has to be added in both places. Keys inside a table are listed with the
// table's name in front.
const std::vector<std::string> kKeys = {"database", "report_folders", "serve.listen"};

// An unset and an empty HOME both give an empty path, which the callers test for before building
// on it.
std::filesystem::path Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::filesystem::path(home) : std::filesystem::path();
}

// The system's folder for configuration beside an installed tree: the prefix's etc/, but /etc for /usr
// (as the file system's hierarchy has it).
std::filesystem::path SystemConfigurationFolder(const std::filesystem::path& zrwFolder) {
  // The path is normalized as text only, without following symbolic links. The comparison needs
  // this: "/usr/bin/../etc" equals "/usr/etc" only once the ".." is resolved.
  const std::filesystem::path folder = (zrwFolder / ZRW_BIN_TO_SYSCONFDIR).lexically_normal();
  return folder == "/usr/etc" ? std::filesystem::path("/etc") : folder;
}

// Reads one file into a Configuration that earlier files may have filled already. A key that is
// present replaces the earlier value together with its source file, and an absent key leaves both
// alone. Each refusal is raised as a ConfigurationError, which ends the reading at the first
// fault.
class FileReader {
 public:
  explicit FileReader(std::filesystem::path file) : file_(std::move(file)) {}

  void Read(Configuration& configuration) const {
    const toml::table root = Parsed();
    for (const auto& [key, node] : root) {
      if (key.str() == "database") {
        configuration.database = Configured<std::string>{Database(node), file_};
      } else if (key.str() == "report_folders") {
        // The list replaces an earlier file's list as a whole; the two are not merged. An empty
        // list also counts as configured and so hides the earlier one.
        configuration.reportFolders = Configured<std::vector<std::filesystem::path>>{Folders(node), file_};
      } else if (key.str() == "serve" && node.is_table()) {
        ReadServe(*node.as_table(), configuration);
      } else if (key.str() == "serve") {
        Fail(node.source(), Tr("'serve' must be a table ([serve])"));
      } else {
        FailUnknownKey(key, std::string(key.str()));
      }
    }
  }

 private:
  std::filesystem::path file_;

  // The reason is given without its final period, which is added here. With a known line the
  // message reads like "/etc/zrw/zrw.toml:3: 'serve' must be a table ([serve])."; a line of 0
  // means the position is unknown, and the file stands alone.
  [[noreturn]] void Fail(const toml::source_region& where, std::string_view reason) const {
    const std::string place =
        where.begin.line > 0 ? fmt::format("{}:{}", file_.string(), where.begin.line) : file_.string();
    throw ConfigurationError(fmt::format("{}: {}.", place, reason));
  }

  [[noreturn]] void FailUnknownKey(const toml::key& key, const std::string& name) const {
    const std::string keys = fmt::format("{}", fmt::join(kKeys, ", "));
    if (const auto closest = ClosestName(name, kKeys)) {
      Fail(key.source(), Say("'{}' is no key of zrw's configuration; did you mean '{}'? The keys are {}",
                             name, *closest, keys));
    }
    Fail(key.source(), Say("'{}' is no key of zrw's configuration; the keys are {}", name, keys));
  }

  toml::table Parsed() const {
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) {
      throw ConfigurationError(
          Say("{}: cannot read zrw's configuration: {}.", file_.string(), std::strerror(errno)));
    }
    if (text.size() > kMaxDefinitionBytes) {
      throw ConfigurationError(Say("{}: cannot read zrw's configuration: it is larger than {} bytes.",
                                   file_.string(), kMaxDefinitionBytes));
    }
    // The bounds are checked on the raw text before toml::parse, so the parser gets only text that
    // has passed both this check and the size limit.
    if (const auto fault = TomlBoundFaultOf(text)) {
      const std::string where =
          fault->line > 0 ? fmt::format("{}:{}", file_.string(), fault->line) : file_.string();
      throw ConfigurationError(Say("{}: cannot read zrw's configuration: {}.", where, fault->reason));
    }
    try {
      return toml::parse(text, file_.string());
    } catch (const toml::parse_error& failure) {
      std::string_view reason = failure.description();
      // Fail ends the sentence itself, so a period at the end of the parser's description is
      // dropped to avoid two.
      if (reason.ends_with('.')) reason.remove_suffix(1);
      Fail(failure.source(), Say("cannot read zrw's configuration: {}", reason));
    }
  }

  std::string Text(const toml::node& node, std::string_view key) const {
    const auto* text = node.as_string();
    if (text == nullptr) Fail(node.source(), Say("'{}' must be a text", key));
    // An empty text is refused here because Path would turn it into the configuration file's own
    // folder.
    if (text->get().empty()) Fail(node.source(), Say("'{}' must not be empty", key));
    return text->get();
  }

  // A path as the file writes it: "~/" from the home folder, a relative one from the file's folder.
  std::filesystem::path Path(const std::string& written) const {
    // The rest after "~/" is joined to the home folder: "~/relatorios" gives "relatorios" under
    // it. For a bare "~" the offset is limited to the text's length, 1, since substr(2) on it
    // would throw.
    if (written == "~" || written.starts_with("~/")) {
      const std::filesystem::path home = Home();
      if (!home.empty())
        return (home / written.substr(std::min<std::size_t>(written.size(), 2))).lexically_normal();
    }
    // Joining leaves an absolute path as it is, because the right side then replaces the left. A
    // relative one starts from the file's folder, not the working directory: "../data/a.db" in
    // /etc/zrw/zrw.toml becomes /etc/data/a.db.
    return (std::filesystem::absolute(file_).parent_path() / written).lexically_normal();
  }

  std::string Database(const toml::node& node) const {
    const std::string location = Text(node, "database");
    // An empty span holds no password characters and is let through. The refusal does not quote
    // the location, which would show the password.
    for (const runtime::TextSpan& span : runtime::PasswordSpans(location)) {
      if (span.end > span.begin) {
        Fail(node.source(),
             Tr("'database' holds a password, which never belongs in a configuration file: keep it in "
                "~/.pgpass, or name a service of ~/.pg_service.conf in the location (docs/postgresql.md)"));
      }
    }
    // A URI must not go through Path, which would take it for a relative file name and reduce its
    // "//" to "/".
    return runtime::IsPostgresUri(location) ? location : Path(location).string();
  }

  std::vector<std::filesystem::path> Folders(const toml::node& node) const {
    const auto* array = node.as_array();
    if (array == nullptr)
      Fail(node.source(), Tr("'report_folders' must be a list of folders, [\"~/relatorios\"]"));
    std::vector<std::filesystem::path> folders;
    for (const toml::node& folder : *array) folders.push_back(Path(Text(folder, "report_folders")));
    return folders;
  }

  void ReadServe(const toml::table& serve, Configuration& configuration) const {
    for (const auto& [key, node] : serve) {
      // The table's name is put in front so that the name can match the full entries of kKeys:
      // "serve.listn" is one edit away from "serve.listen". An empty [serve] table changes
      // nothing.
      if (key.str() != "listen") FailUnknownKey(key, "serve." + std::string(key.str()));
      configuration.listen = Configured<std::string>{Text(node, "serve.listen"), file_};
    }
  }
};

}  // namespace

// The order sets the precedence, since ReadConfiguration lets later files win: the user's file has
// to stay last.
std::vector<std::filesystem::path> ConfigurationFiles(const std::filesystem::path& zrwFolder) {
  std::vector<std::filesystem::path> files;
  if (!zrwFolder.empty()) files.push_back(SystemConfigurationFolder(zrwFolder) / "zrw" / "zrw.toml");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME is not an absolute path either, so it falls back to the home folder
  // like an unset one.
  if (configHome != nullptr && std::filesystem::path(configHome).is_absolute()) {
    files.push_back(std::filesystem::path(configHome) / "zrw" / "zrw.toml");
  } else if (const std::filesystem::path home = Home(); !home.empty()) {
    files.push_back(home / ".config" / "zrw" / "zrw.toml");
  }
  return files;
}

Configuration ReadConfiguration(const std::vector<std::filesystem::path>& files) {
  Configuration configuration;
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    // With the error_code overload exists does not throw; a path whose state cannot be determined
    // gives false and is listed as not there.
    const bool there = std::filesystem::exists(file, error);
    configuration.files.push_back(ConfigurationFile{file, there});
    // An exception from one file leaves the function, so a caller does not get a partly read
    // configuration.
    if (there) FileReader(file).Read(configuration);
  }
  return configuration;
}

Configuration CurrentConfiguration() {
  return ReadConfiguration(ConfigurationFiles(port::ExecutableFolder()));
}

}  // namespace zrw::app
