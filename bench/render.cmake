# One frame of a 1024 x 768 panel window with the switches gauges: full redraw against
# repainting only what changed.
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(render_bench PRIVATE panelhost_core benchmark::benchmark)
target_compile_definitions(render_bench PRIVATE SOLVANE_GAUGES_DIR="${SOLVANE_GAUGES_DIR}")
add_dependencies(render_bench goaround brakepsi warnlights)
