// The server's page, its style and its script, embedded in zrw when it is built (assets/): nothing is
// fetched from anywhere at run time.
#pragma once

#include <span>
#include <string_view>

namespace zrw::app {

struct ServedAsset {
  std::string_view path;  // "/app.js"
  std::string_view type;  // its Content-Type
  std::string_view content;
};

std::span<const ServedAsset> ServedAssets();

}  // namespace zrw::app
