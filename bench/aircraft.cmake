# The simulated aircraft: a two-hour flight at the host's 18 frames a second, alone and with
# its tokens written into the host's token store each frame.
add_executable(aircraft_bench ${CMAKE_CURRENT_LIST_DIR}/aircraft_bench.cpp)
target_link_libraries(aircraft_bench PRIVATE panelhost_core benchmark::benchmark)
