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

}  // namespace zrw::app
