# Writes OUTPUT, a C++ file that defines ServedAssets() with the content of each file of ASSETS (names
# of files in FOLDER, the page first) as a raw string literal, its type by its extension.
set(entries "")
foreach(name IN LISTS ASSETS)
  get_filename_component(extension "${name}" LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    set(type "text/javascript; charset=utf-8")
  endif()
  file(READ "${FOLDER}/${name}" content)
  if(content MATCHES "\\)zrw_asset\"")
    message(FATAL_ERROR "${name} holds the raw string's end )zrw_asset\"")
  endif()
  string(APPEND entries "    {\"/${name}\", \"${type}\", R\"zrw_asset(${content})zrw_asset\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from app/serve/assets by embed_assets.cmake.
#include \"app/serve/served_assets.h\"

namespace zrw::app {

std::span<const ServedAsset> ServedAssets() {
  static constexpr ServedAsset kAssets[] = {
${entries}  };
  return kAssets;
}

}  // namespace zrw::app
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
