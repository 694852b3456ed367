// Whether a file can be written where the user asked, checked before a long run rather than found out
// after it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zrw::app {

// Nothing when `file` can be written (created in its folder, or replaced); otherwise why not, in the
// user's language: "the folder 'missing' does not exist", "it is a folder", ...
std::optional<std::string> WhyNotWritable(const std::filesystem::path& file);

// A file the run reads or writes, with what it is to the run ("database", "trace file (--trace)").
struct NamedFile {
  std::string role;
  std::filesystem::path path;
};

// Whether `a` and `b` are one file: the same device and inode once links are followed, or, for paths
// that name nothing yet, the same path once made absolute and normal.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zrw::app
