// The report definitions that some folders hold, each known by a name: the name of the definition's
// folder for a report.toml ("provisao-ferias"), else the file's name without ".toml".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrw::app {

struct FoundReport {
  // Unique among the reports found: a later one of a name already taken gets "-2", "-3"…
  std::string name;
  std::filesystem::path file;
};

// Every *.toml file in `folders` and their subfolders (three levels deep), whether or not it reads as
// a definition: the folders in the order given, each one's files in path order, a file reached twice
// kept where first reached. A folder that is none (or cannot be read) holds nothing.
std::vector<FoundReport> FindReports(const std::vector<std::filesystem::path>& folders);

}  // namespace zrw::app
