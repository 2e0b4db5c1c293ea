# The triple INS's PC keyboard poll at a worker pace, against one unit update in NAV. The
# unit is brought into NAV with the test scenario, which needs GoogleTest.
if(NOT TARGET GTest::gtest)
  find_package(GTest)
endif()
if(NOT TARGET GTest::gtest)
  message(STATUS "trinav_keyboard_bench left out: GoogleTest not found")
  return()
endif()
add_executable(trinav_keyboard_bench ${CMAKE_CURRENT_LIST_DIR}/trinav_keyboard_bench.cpp)
target_link_libraries(trinav_keyboard_bench PRIVATE trinav_core benchmark::benchmark GTest::gtest)
target_include_directories(trinav_keyboard_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/trinav ${CMAKE_CURRENT_LIST_DIR})
