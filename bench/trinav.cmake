# The triple INS: the cost of one unit update in NAV, against reading the simulator alone.
add_executable(trinav_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_bench.cpp)
target_link_libraries(trinav_bench PRIVATE trinav_core benchmark::benchmark)
target_include_directories(trinav_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/trinav)
