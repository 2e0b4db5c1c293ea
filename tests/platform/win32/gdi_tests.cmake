# The drawing services over GDI, and the traffic display's pixel probes on them, run under
# wine64 in the Windows test build (included from tests/windows/CMakeLists.txt, which has
# GoogleTest and solvane_wine_test). The pixel grid and the probes are the Linux build's own
# files, unchanged.
add_executable(gdi_surface_tests ${CMAKE_CURRENT_LIST_DIR}/surface_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/canvas_grid_test.cpp)
target_link_libraries(gdi_surface_tests PRIVATE solvane_platform gtest_main gdi32)
set_target_properties(gdi_surface_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
solvane_wine_test(NAME gdi_surface_tests TARGET gdi_surface_tests)

add_executable(trafficvsi_display_gdi_tests ${PROJECT_SOURCE_DIR}/tests/trafficvsi/tcas_display_test.cpp)
target_link_libraries(trafficvsi_display_gdi_tests PRIVATE trafficvsi_logic gtest_main)
set_target_properties(trafficvsi_display_gdi_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
solvane_wine_test(NAME trafficvsi_display_gdi_tests TARGET trafficvsi_display_gdi_tests)
