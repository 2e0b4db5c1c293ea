# The simulated aircraft: a two-hour flight at the host's 18 frames a second, alone and with
# its tokens written into the host's token store each frame.
add_executable(aircraft_bench ${CMAKE_CURRENT_LIST_DIR}/aircraft_bench.cpp)
target_link_libraries(aircraft_bench PRIVATE panelhost_core benchmark::benchmark)

# The same flight flown by panelhost with the whole Solvane cockpit headless, against the
# aircraft alone in the same run.
add_executable(aircraft_panel_bench ${CMAKE_CURRENT_LIST_DIR}/aircraft_panel_bench.cpp)
target_link_libraries(aircraft_panel_bench PRIVATE panelhost_core benchmark::benchmark)
target_include_directories(aircraft_panel_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(aircraft_panel_bench PRIVATE SOLVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SOLVANE_GAUGES_DIR="${SOLVANE_GAUGES_DIR}" SOLVANE_OUTSIDE_DIR="${SOLVANE_OUTSIDE_DIR}"
  SOLVANE_PANEL_ROOT="${SOLVANE_COCKPIT_PANEL_ROOT}")
get_property(modules GLOBAL PROPERTY SOLVANE_MODULES)
add_dependencies(aircraft_panel_bench ${modules} solvane_panel_root GaugeSound APS)
