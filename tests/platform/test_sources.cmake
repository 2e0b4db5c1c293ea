# The platform layer's test files: all of them for platform_tests on Linux
# (tests/CMakeLists.txt), and all but those left out here for platform_tests on the Win32
# backend (tests/wine/CMakeLists.txt). Left out there: the drawing surface on the drawing
# library (the pixel grid runs on GDI in gdi_surface_tests, tests/platform/win32/gdi_tests.cmake),
# the library loader on the dynamic linker (the Win32 one is in win32_backend_tests), and the
# keyboard device (the simulator's DirectInput keyboard is in simulator_keyboard_tests).
solvane_test_sources(PLATFORM_TEST WINE_LEAVES_OUT
  surface_test.cpp canvas_grid_test.cpp library_test.cpp keyboard_test.cpp)
