# The Windows builds (MinGW-w64), included by the top-level CMakeLists.txt.
#
# SOLVANE_SIMULATOR_DLLS (preset win32, i686): every deliverable module as a self-contained
# 32-bit DLL in <build>/gauges, each with its own static copy of the platform layer: what
# ./run.sh package ships. The Linux build checks each DLL's exports, imports and bitmap
# resources with objdump; the test build below loads and drives them under 32-bit Wine.
#
# Otherwise (preset win32-test, i686): the platform layer as one DLL, the outside substitutes
# ("UIPCMAIN", "APS", GaugeSound), panelhost without drawing, the tests, and the modules once
# more over the platform DLL (for the host's cases and the scripts that need the host's
# clock or sound record), run as 32-bit programs under 32-bit Wine by ctest, with the
# simulator's DLLs of build/win32 (tests/wine/CMakeLists.txt).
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

# The simulator's build has no tests of its own: the Linux build reads its DLLs
# (tests/wine/linux_side.cmake) and the test build runs them under Wine.
if(SOLVANE_TESTS AND NOT SOLVANE_SIMULATOR_DLLS)
  enable_testing()
  add_subdirectory(tests/wine)
endif()
