# How the tests are registered, in the Linux build (tests/CMakeLists.txt) and in the Windows
# test build (tests/wine/CMakeLists.txt).
include(GoogleTest)

# solvane_test_suite(<program> SOURCES <file>... [LIBS <target>...] [DEFINITIONS <NAME=value>...]
#                    [INCLUDES <folder>...] [DEPENDS <target>...] [LABELS <label>...]
#                    [TIMEOUT <seconds>] [WINE_EXCLUDE <case pattern>...])
# One GoogleTest program from its sources, linked with GoogleTest's main and LIBS. On Linux
# each of its cases is a ctest test of its own, with LABELS and TIMEOUT. In the Windows test
# build the program lands in <build>/bin beside the platform DLL and runs under Wine as one
# ctest test of its name (solvane_wine_test), less the WINE_EXCLUDE cases.
function(solvane_test_suite program)
  cmake_parse_arguments(S "" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS;INCLUDES;DEPENDS;LABELS;WINE_EXCLUDE" ${ARGN})
  add_executable(${program} ${S_SOURCES})
  target_link_libraries(${program} PRIVATE ${S_LIBS} GTest::gtest_main)
  if(S_DEFINITIONS)
    target_compile_definitions(${program} PRIVATE ${S_DEFINITIONS})
  endif()
  if(S_INCLUDES)
    target_include_directories(${program} PRIVATE ${S_INCLUDES})
  endif()
  if(S_DEPENDS)
    add_dependencies(${program} ${S_DEPENDS})
  endif()
  if(WIN32)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    solvane_wine_test(NAME ${program} TARGET ${program} EXCLUDE ${S_WINE_EXCLUDE})
    return()
  endif()
  set(properties)
  if(S_LABELS)
    list(APPEND properties LABELS ${S_LABELS})
  endif()
  if(S_TIMEOUT)
    list(APPEND properties TIMEOUT ${S_TIMEOUT})
  endif()
  if(properties)
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# solvane_wine_test(NAME <test> TARGET <program> [EXCLUDE <case pattern>...]): runs the
# program under Wine (SOLVANE_WINE_RUN, set by tests/wine). GoogleTest's death tests start a
# child process that Wine here never lets finish, so they are left to the Linux run, as are
# the EXCLUDEd cases.
function(solvane_wine_test)
  cmake_parse_arguments(W "" "NAME;TARGET" "EXCLUDE" ${ARGN})
  set(filter "-*DeathTest*")
  foreach(pattern ${W_EXCLUDE})
    string(APPEND filter ":${pattern}")
  endforeach()
  add_test(NAME ${W_NAME} COMMAND ${SOLVANE_WINE_RUN} $<TARGET_FILE:${W_TARGET}> --gtest_filter=${filter})
  # One at a time: xvfb-run's choice of a free display races when several start at once.
  set_tests_properties(${W_NAME} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600 RESOURCE_LOCK display)
endfunction()

# solvane_test_sources(<prefix> [WINE_LEAVES_OUT <file>...]): the test files (*.cpp) of the folder
# of the list file that calls it, in <prefix>_SOURCES, and in <prefix>_WINE_SOURCES those
# that the Windows test build runs too: all but the WINE_LEAVES_OUT ones.
function(solvane_test_sources prefix)
  cmake_parse_arguments(T "" "" "WINE_LEAVES_OUT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  set(wine_sources ${sources})
  foreach(file ${T_WINE_LEAVES_OUT})
    if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${file})
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: no test file ${file}")
    endif()
    list(REMOVE_ITEM wine_sources ${CMAKE_CURRENT_LIST_DIR}/${file})
  endforeach()
  set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
  set(${prefix}_WINE_SOURCES ${wine_sources} PARENT_SCOPE)
endfunction()

# panelhost_expects(<test> <exit code> <message> <argument>...): panelhost run with the
# arguments must end with the exit code and say on standard error what the extended regular
# expression <message> matches (tests/host/expect_exit.sh).
function(panelhost_expects name code message)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/host/expect_exit.sh ${code} "${message}"
    $<TARGET_FILE:panelhost> ${ARGN})
endfunction()
