// Finding report definitions in folders and naming them.
#include "app/reports/found_reports.h"

#include <algorithm>
#include <set>

namespace zrw::app {
namespace {

// Turns a list of folders into uniquely named report files. FindReports lists each folder through
// DefinitionFiles, drops files whose Identity was already seen, then derives a name from BaseName
// and numbers it if taken. Both sets span all folders, so earlier folders win the plain names.
constexpr int kFolderDepth = 3;

std::vector<std::filesystem::path> DefinitionFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  auto entry = std::filesystem::recursive_directory_iterator(
      folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    // Entries directly in the folder have depth 0, so files at depth 3 are still listed but
    // folders there are not entered.
    if (entry.depth() >= kFolderDepth) entry.disable_recursion_pending();
    if (entry->path().extension() == ".toml" && entry->is_regular_file(error)) files.push_back(entry->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string BaseName(const std::filesystem::path& file) {
  // Made absolute first so that a bare "report.toml" still has a parent folder to be named after.
  const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
  if (absolute.stem() == "report" && absolute.has_parent_path())
    return absolute.parent_path().filename().string();
  return absolute.stem().string();
}

// The same file, however the folders led to it.
std::filesystem::path Identity(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  return error ? std::filesystem::absolute(file).lexically_normal() : canonical;
}

}  // namespace

std::vector<FoundReport> FindReports(const std::vector<std::filesystem::path>& folders) {
  std::vector<FoundReport> reports;
  std::set<std::filesystem::path> seen;
  std::set<std::string> taken;
  for (const std::filesystem::path& folder : folders) {
    for (std::filesystem::path& file : DefinitionFiles(folder)) {
      if (!seen.insert(Identity(file)).second) continue;
      const std::string base = BaseName(file);
      std::string name = base;
      // Tries suffixes until one is free: a second "ferias" becomes "ferias-2", or "ferias-3" if a
      // file already took "ferias-2".
      for (int suffix = 2; taken.contains(name); ++suffix) name = base + "-" + std::to_string(suffix);
      taken.insert(name);
      reports.push_back(FoundReport{std::move(name), std::move(file)});
    }
  }
  return reports;
}

}  // namespace zrw::app
