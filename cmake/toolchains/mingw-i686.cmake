# 32-bit Windows with Debian's MinGW-w64 (DWARF-2 exceptions); the tests run under 32-bit wine.
#   cmake -S . -B build-win32 -G Ninja --toolchain cmake/toolchains/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZRW_MINGW_TRIPLE i686-w64-mingw32)
set(ZRW_WINE /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Doubles computed in SSE2's 64-bit registers, as on x86_64, rather than in the x87's 80-bit ones,
# whose wider intermediates leave a quotient other than the nearest double: the same figures on both.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
