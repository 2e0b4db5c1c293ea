# The traffic display: a frame where only the needle moved against a full rebuild.
add_executable(traffic_bench ${CMAKE_CURRENT_LIST_DIR}/traffic_bench.cpp)
target_link_libraries(traffic_bench PRIVATE trafficvsi_logic benchmark::benchmark)
