// The files of a new report's folder (`zrw new`): its definition, its module's source and the CMake
// file that builds the module against the installed SDK (find_package(zrw)), ready to build and run on
// the example's demo data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zrw::app {

struct SkeletonFile {
  std::filesystem::path path;  // relative to the report's folder
  std::string text;
};

inline constexpr std::size_t kMaxSkeletonName = 64;

// Whether `name` may name a report, its module and its class: a lower-case letter, then lower-case
// letters, digits and single '-' between them, kMaxSkeletonName characters at most ("folha-mensal").
bool IsSkeletonName(std::string_view name);

// The files of the report `name` (IsSkeletonName): report.toml, CMakeLists.txt and module/NAME.cpp,
// the module lib<name>.so built in build/ and its class T<Name> ("TFolhaMensal").
std::vector<SkeletonFile> ReportSkeleton(const std::string& name);

}  // namespace zrw::app
