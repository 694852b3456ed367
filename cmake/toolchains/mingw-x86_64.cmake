# 64-bit Windows with Debian's MinGW-w64 (SEH exceptions); the tests run under wine64.
#   cmake -S . -B build-win64 -G Ninja --toolchain cmake/toolchains/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZRW_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZRW_WINE /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
