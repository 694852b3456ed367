# Shared by the MinGW-w64 toolchain files: Debian's cross compilers of the posix threading model (so
# std::thread and std::mutex exist), searching libraries and headers in the target's tree only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZRW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZRW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZRW_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZRW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
