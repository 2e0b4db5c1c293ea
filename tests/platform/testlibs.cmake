# Small shared libraries the platform library tests load: versioned.so carries a file
# version, plain.so does not. Included from tests/CMakeLists.txt before platform_tests, which
# depends on them and finds them in SOLVANE_TESTLIB_DIR.
set(SOLVANE_TESTLIB_DIR ${CMAKE_BINARY_DIR}/testlibs)
foreach(testlib versioned plain)
  add_library(solvane_testlib_${testlib} SHARED ${CMAKE_CURRENT_LIST_DIR}/testlibs/${testlib}.cpp)
  set_target_properties(solvane_testlib_${testlib} PROPERTIES
    PREFIX "" OUTPUT_NAME ${testlib} LIBRARY_OUTPUT_DIRECTORY ${SOLVANE_TESTLIB_DIR})
endforeach()
