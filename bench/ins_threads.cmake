# The triple INS with its worker thread on the virtual clock, against the same updates on one
# thread. Needs the INS test scenario (and so GoogleTest), like trinav_bench.
if(NOT TARGET GTest::gtest)
  find_package(GTest)
endif()
if(TARGET GTest::gtest)
  add_executable(ins_threads_bench ${CMAKE_CURRENT_LIST_DIR}/ins_threads_bench.cpp)
  target_link_libraries(ins_threads_bench PRIVATE trinav_core benchmark::benchmark GTest::gtest)
  target_include_directories(ins_threads_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/trinav)
endif()
