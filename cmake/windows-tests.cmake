# The tests of the Windows build (included after GoogleTest's module): GoogleTest built for the target
# from Debian's source (ZRW_GTEST_SOURCE_DIR), and every test run under wine.

set(ZRW_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source, built for the target")
if(NOT EXISTS "${ZRW_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's source is not in '${ZRW_GTEST_SOURCE_DIR}': install Debian's "
                      "googletest package (scripts/setup --windows).")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# It defines the GTest:: targets the tests link.
add_subdirectory("${ZRW_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# The tests run under wine, in a prefix of this build's own, made here once so that tests started
# together do not race to create it, without the .NET and HTML engines, which no test needs
# (cmake/wine-run keeps its server up between programs).
set(wine_prefix "${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${wine_prefix} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ZRW_WINE=${ZRW_WINE} ${CMAKE_CURRENT_LIST_DIR}/wine-run)
if(NOT EXISTS "${wine_prefix}/system.reg")
  message(STATUS "Making the wine prefix ${wine_prefix}")
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                  RESULT_VARIABLE booted OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND env WINEPREFIX=${wine_prefix} wineserver --wait)
  if(NOT booted EQUAL 0)
    message(FATAL_ERROR "wine could not make its prefix in '${wine_prefix}' (${ZRW_WINE}).")
  endif()
endif()

# A program under wine starts far slower than a native one, the more so beside a parallel build on
# two cores: listing a test program's tests gets a minute instead of GoogleTest's five seconds.
function(gtest_discover_tests target)
  _gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()
