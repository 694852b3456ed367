// A report named on the command line: a definition's path, or a name looked up in the report folders
// (the configured ones, then the installed examples), never in the working folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/configuration.h"
#include "port/executable_folder.h"

namespace zrw::app {

// The examples installed beside zrw (<prefix>/share/zrw/examples); empty when zrw's folder is not known.
std::filesystem::path InstalledExamplesFolder(
    const std::filesystem::path& zrwFolder = port::ExecutableFolder());

// The folders searched for reports by name, in order: the configured report folders, then the
// examples installed beside zrw (<prefix>/share/zrw/examples).
std::vector<std::filesystem::path> ReportFolders(
    const Configuration& configuration, const std::filesystem::path& zrwFolder = port::ExecutableFolder());

// `folders` as a message lists them ("a, b"; "no folder" when empty).
std::string FolderList(const std::vector<std::filesystem::path>& folders);

// Whether `argument` is a report's name rather than a path: no '/' and no ".toml" at its end.
bool IsReportName(std::string_view argument);

// The definition file `argument` names: itself when it is a path, else the report of that name found
// in `folders` (FindReports). Raises UsageError for a name none has, with the name most likely meant
// and the folders searched.
std::filesystem::path DefinitionFile(const std::string& argument,
                                     const std::vector<std::filesystem::path>& folders);

}  // namespace zrw::app
