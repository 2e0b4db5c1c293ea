# The host's life cycle at scale: one unload of the cockpit panel against one reload, and
# start-up with N and 4N windows.
add_executable(lifecycle_bench ${CMAKE_CURRENT_LIST_DIR}/frame_lifecycle_bench.cpp)
target_link_libraries(lifecycle_bench PRIVATE panelhost_core benchmark::benchmark)
target_compile_definitions(lifecycle_bench PRIVATE SOLVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SOLVANE_GAUGES_DIR="${SOLVANE_GAUGES_DIR}" SOLVANE_OUTSIDE_DIR="${SOLVANE_OUTSIDE_DIR}"
  SOLVANE_COCKPIT_ROOT="${SOLVANE_COCKPIT_ROOT}")
get_property(modules GLOBAL PROPERTY SOLVANE_MODULES)
add_dependencies(lifecycle_bench ${modules} GaugeSound cockpit_sounds)
