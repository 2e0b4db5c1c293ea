# The drawing services over GDI, and the traffic display's pixel probes on them, run under
# 32-bit Wine in the Windows test build (included from tests/wine/CMakeLists.txt, which has
# solvane_test_suite). The pixel grid and the probes are the Linux build's own files,
# unchanged.
solvane_test_suite(gdi_surface_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_test.cpp ${PROJECT_SOURCE_DIR}/tests/platform/canvas_grid_test.cpp
  LIBS solvane_platform gdi32)

solvane_test_suite(trafficvsi_display_gdi_tests SOURCES ${PROJECT_SOURCE_DIR}/tests/trafficvsi/tcas_display_test.cpp
  LIBS trafficvsi_logic)
