# The Windows builds (MinGW-w64), included by the top-level CMakeLists.txt.
#
# SOLVANE_SIMULATOR_DLLS (preset win32, i686): every deliverable module as a self-contained
# 32-bit DLL in <build>/gauges, each with its own static copy of the platform layer; the
# tests check each DLL's exports, imports and bitmap resources with objdump.
#
# Otherwise (preset win64-test, x86-64): the modules, the platform layer as one DLL, the
# outside substitutes ("UIPCMAIN", "APS", GaugeSound), panelhost without drawing and the
# tests, run under wine64 by ctest.
set(SOLVANE_GAUGES_DIR ${CMAKE_BINARY_DIR}/gauges)
file(MAKE_DIRECTORY ${SOLVANE_GAUGES_DIR})
include(cmake/NativeTools.cmake)
include(cmake/Gauge.cmake)
# Everything of ours links libgcc, libstdc++ and the POSIX threads library in: a DLL or
# program of this build needs no MinGW DLL beside it, under Wine or in the simulator.
add_link_options(-static -static-libgcc -static-libstdc++)
if(SOLVANE_SIMULATOR_DLLS)
  set(SOLVANE_PLATFORM_STATIC ON)
endif()

add_subdirectory(frame)
add_subdirectory(platform)
foreach(dir standalone trinav waynav trafficvsi horizon3 cockpit runtime_gauges)
  add_subdirectory(${dir})
endforeach()
# The outside substitutes are no deliverable of the simulator's build, nor is panelhost with
# its simulated world, which the test build makes without drawing (host/headless.cpp) to run
# the panels' scripts.
if(NOT SOLVANE_SIMULATOR_DLLS)
  add_subdirectory(outside)
  add_subdirectory(world)
  add_subdirectory(host)
endif()

# The simulator's DLLs as they run, under 32-bit Wine: the simulator-order load test and the
# panel frame benchmark.
if(SOLVANE_SIMULATOR_DLLS)
  enable_testing()
  add_subdirectory(tests/simulator_load)
  add_subdirectory(bench/windows)
endif()

# The simulator's DLLs are checked from the Linux build (tests/wine/linux_side.cmake):
# Wine here runs no 32-bit program.
if(SOLVANE_TESTS AND NOT SOLVANE_SIMULATOR_DLLS)
  enable_testing()
  add_subdirectory(tests/wine)
endif()
