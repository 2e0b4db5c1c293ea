# 32-bit Windows (the simulator's modules): Debian's i686 MinGW-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SOLVANE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
