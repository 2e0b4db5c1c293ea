# The Linux build's check of the simulator's DLLs (preset win32): exports, imports and
# bitmap resources, read with objdump; the ids each module's element tables name are read
# from the same module's Linux build. Skipped while there is no win32 build.
set(SOLVANE_WIN32_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/win32 CACHE PATH "The simulator's build (preset win32)")
find_program(SOLVANE_MINGW32_OBJDUMP i686-w64-mingw32-objdump)
if(NOT SOLVANE_MINGW32_OBJDUMP)
  set(SOLVANE_MINGW32_OBJDUMP objdump)
endif()
add_executable(element_ids ${CMAKE_CURRENT_LIST_DIR}/element_ids.cpp)
target_include_directories(element_ids PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(element_ids PRIVATE ${CMAKE_DL_LIBS})
get_property(win32_modules GLOBAL PROPERTY SOLVANE_MODULES)
add_test(NAME win32_dlls
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_dlls.sh ${SOLVANE_MINGW32_OBJDUMP} ${SOLVANE_WIN32_BUILD_DIR}/gauges
          ${SOLVANE_GAUGES_DIR} $<TARGET_FILE:element_ids> ${win32_modules})
set_tests_properties(win32_dlls PROPERTIES SKIP_RETURN_CODE 77)
# The package that tools/package-windows makes of the simulator's build, against the install
# page: the empty vantor folder, every DLL, and the panel files and sounds the page names.
add_test(NAME win32_package
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${PROJECT_SOURCE_DIR}/tools/package-windows
          ${SOLVANE_WIN32_BUILD_DIR} ${CMAKE_CURRENT_BINARY_DIR}/win32_package
          ${PROJECT_SOURCE_DIR}/docs/install-windows.md ${win32_modules})
set_tests_properties(win32_package PROPERTIES SKIP_RETURN_CODE 77)
