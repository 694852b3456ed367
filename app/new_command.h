// `zrw new`: a new report's folder, ready to build against the installed SDK and to run.
#pragma once

#include <filesystem>
#include <ostream>

namespace zrw::app {

// Writes the folder `folder` (its last part naming the report, IsSkeletonName) with the report's
// skeleton (ReportSkeleton) and says on `out` how to build and run it; `prefix` is zrw's installed
// tree, which the build names when it is not one that CMake searches. The folder appears whole or not
// at all. Raises UsageError for a bad name or a folder that is already there, Exception when it cannot
// be written.
void RunNew(const std::filesystem::path& folder, const std::filesystem::path& prefix, std::ostream& out);

}  // namespace zrw::app
