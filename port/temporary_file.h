// A new file of the process's own in the system's temporary folder (temporary_file.cpp in posix/ and
// windows/).
#pragma once

#include <filesystem>
#include <string_view>

namespace zrw::port {

// Creates a new empty file in the system's temporary folder, named `stem`, a unique part and
// `extension` ("zrw-test-" and ".sqlite", say), and returns its path; no other file had that name.
// Raises Failure with the system's reason when no file can be created there. The caller removes it.
std::filesystem::path NewTemporaryFile(std::string_view stem, std::string_view extension);

}  // namespace zrw::port
