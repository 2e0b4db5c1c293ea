# The triple INS: the cost of one unit update in NAV, against reading the simulator alone.
# The unit is brought into NAV with the test scenario, whose strict host reports through
# GoogleTest, so the program needs it even in a build without the tests.
if(NOT TARGET GTest::gtest)
  find_package(GTest)
endif()
if(NOT TARGET GTest::gtest)
  message(STATUS "trinav_bench left out: GoogleTest not found")
  return()
endif()
add_executable(trinav_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_bench.cpp)
target_link_libraries(trinav_bench PRIVATE trinav_core benchmark::benchmark GTest::gtest)
target_include_directories(trinav_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/trinav)

# The CDU display refresh: unchanged values against changed ones.
add_executable(trinav_cdu_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_cdu_bench.cpp)
target_link_libraries(trinav_cdu_bench PRIVATE trinav_core benchmark::benchmark)
target_include_directories(trinav_cdu_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# A CDU gauge's frame of reads: nothing changed against every display changed.
add_executable(trinav_cdu_paint_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_cdu_paint_bench.cpp)
target_link_libraries(trinav_cdu_paint_bench PRIVATE trinav_core benchmark::benchmark)
target_include_directories(trinav_cdu_paint_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The PC keyboard poll of one pace, against one unit update in NAV.
add_executable(trinav_keyboard_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_keyboard_bench.cpp)
target_link_libraries(trinav_keyboard_bench PRIVATE trinav_core benchmark::benchmark GTest::gtest)
target_include_directories(trinav_keyboard_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/trinav ${CMAKE_CURRENT_LIST_DIR})
