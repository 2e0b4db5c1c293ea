# Small shared libraries the platform library tests load: versioned.so carries a file
# version, plain.so does not. Included from tests/CMakeLists.txt after platform_tests exists.
if(TARGET platform_tests)
  set(SOLVANE_TESTLIB_DIR ${CMAKE_BINARY_DIR}/testlibs)
  foreach(testlib versioned plain)
    add_library(solvane_testlib_${testlib} SHARED ${CMAKE_CURRENT_LIST_DIR}/testlibs/${testlib}.cpp)
    set_target_properties(solvane_testlib_${testlib} PROPERTIES
      PREFIX "" OUTPUT_NAME ${testlib} LIBRARY_OUTPUT_DIRECTORY ${SOLVANE_TESTLIB_DIR})
    add_dependencies(platform_tests solvane_testlib_${testlib})
  endforeach()
  target_compile_definitions(platform_tests PRIVATE SOLVANE_TESTLIB_DIR="${SOLVANE_TESTLIB_DIR}")
endif()
