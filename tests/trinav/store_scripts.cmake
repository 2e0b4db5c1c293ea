# The triple INS's store and keyboard scripts (tests/scripts/trinav/store*.script,
# keyboard*.script) start from an empty "vantor" folder in their working folder, so that each
# run begins without the store an earlier run saved. Included from tests/CMakeLists.txt after
# the script tests are added; run with -DROOT=... -P, it empties ROOT/vantor.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE ${ROOT}/vantor)
  file(MAKE_DIRECTORY ${ROOT}/vantor)
  return()
endif()

file(GLOB store_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../scripts/trinav/store*.script
     ${CMAKE_CURRENT_LIST_DIR}/../scripts/trinav/keyboard*.script)
foreach(script ${store_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME script_trinav_${name}_folder
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_BINARY_DIR}/scriptroot/trinav_${name} -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(script_trinav_${name}_folder PROPERTIES FIXTURES_SETUP trinav_${name}_folder)
  set_tests_properties(script_trinav_${name} PROPERTIES FIXTURES_REQUIRED trinav_${name}_folder)
endforeach()
