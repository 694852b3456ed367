# The Windows build (MinGW-w64, see cmake/toolchains/): the runtime and the module as DLLs named as
# the host loads them, with what Debian has no MinGW build of made here from source.
#
#   ZRW_SQLITE_SOURCE_DIR  the SQLite amalgamation (sqlite3.c, sqlite3.h) that scripts/setup --windows
#                          fetches and checks; built as sqlite3.dll, shared by the runtime and the tests
#
# cmake/windows-tests.cmake adds GoogleTest and wine for the tests.

# zrwruntime.dll, velmaro.dll (the LIBRARY of module/velmaro.def) and sqlite3.dll, without "lib".
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")

# The C++ runtime stays in its own DLLs, shipped beside ours: the host, zrwruntime.dll and the module
# must share one libstdc++ and one unwinder, or an Exception thrown by the module, a std::string made
# in one DLL and freed in another, or the type information the host catches by would each belong to a
# different copy (with DWARF-2 unwinding on i686, a throw would not even cross a DLL boundary).
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${path}")
    file(COPY "${path}" DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    list(APPEND ZRW_MINGW_RUNTIME_DLLS "${path}")
  endif()
endforeach()
install(FILES ${ZRW_MINGW_RUNTIME_DLLS} DESTINATION bin)
message(STATUS "MinGW runtime shipped beside the DLLs: ${ZRW_MINGW_RUNTIME_DLLS}")

set(ZRW_SQLITE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build-deps/sqlite" CACHE PATH
    "The SQLite amalgamation fetched by scripts/setup --windows")
if(NOT EXISTS "${ZRW_SQLITE_SOURCE_DIR}/sqlite3.c" OR NOT EXISTS "${ZRW_SQLITE_SOURCE_DIR}/sqlite3.h")
  message(FATAL_ERROR "The SQLite amalgamation is not in '${ZRW_SQLITE_SOURCE_DIR}': run "
                      "scripts/setup --windows, or set ZRW_SQLITE_SOURCE_DIR to the folder holding "
                      "sqlite3.c and sqlite3.h.")
endif()
file(STRINGS "${ZRW_SQLITE_SOURCE_DIR}/sqlite3.h" sqlite_version REGEX "^#define SQLITE_VERSION ")
message(STATUS "SQLite from ${ZRW_SQLITE_SOURCE_DIR}: ${sqlite_version}")

add_library(sqlite3 SHARED "${ZRW_SQLITE_SOURCE_DIR}/sqlite3.c")
target_include_directories(sqlite3 SYSTEM INTERFACE "${ZRW_SQLITE_SOURCE_DIR}")
# Debian's build options that change what SQL sees, so a query means the same on both systems.
target_compile_definitions(sqlite3 PRIVATE
  "SQLITE_API=__declspec(dllexport)"
  SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_MATH_FUNCTIONS SQLITE_ENABLE_FTS5 SQLITE_ENABLE_RTREE
  SQLITE_ENABLE_DBSTAT_VTAB SQLITE_SOUNDEX SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_SECURE_DELETE
  SQLITE_USE_URI=1 SQLITE_MAX_VARIABLE_NUMBER=250000)
# Its source is not ours to warn about, nor to debug: without debug information it compiles in far less time.
target_compile_options(sqlite3 PRIVATE -w -g0)
add_library(SQLite::SQLite3 ALIAS sqlite3)

# Header-only libraries of the call trace and the tests, from Debian's headers without the rest of
# /usr/include (whose C library headers are not the target's), found under their usual names:
# find_package(nlohmann_json), find_package(fmt) and pkg_check_modules(... tomlplusplus).
set(header_only_dir "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${header_only_dir}/cmake" "${header_only_dir}/pkgconfig")
foreach(library nlohmann toml++ fmt)
  file(CREATE_LINK "/usr/include/${library}" "${header_only_dir}/${library}" SYMBOLIC)
endforeach()
# The targets are made here for the whole build; the package's configuration only says it is found.
function(zrw_header_only_package package target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${header_only_dir}")
  target_compile_definitions(${target} INTERFACE ${ARGN})
  file(WRITE "${header_only_dir}/cmake/${package}Config.cmake" "# ${target} is made by cmake/windows.cmake.\n")
  set(${package}_DIR "${header_only_dir}/cmake" CACHE PATH "The header-only ${package} of the Windows build" FORCE)
endfunction()
zrw_header_only_package(nlohmann_json nlohmann_json::nlohmann_json)
zrw_header_only_package(fmt fmt::fmt FMT_HEADER_ONLY)
file(WRITE "${header_only_dir}/pkgconfig/tomlplusplus.pc"
     "Name: tomlplusplus\nDescription: header-only\nVersion: 3\nCflags: -I${header_only_dir}\n")
set(ENV{PKG_CONFIG_LIBDIR} "${header_only_dir}/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
