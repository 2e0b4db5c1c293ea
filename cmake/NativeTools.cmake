# In a cross build, the programs that run during the build (resgen, klatsch_waves,
# wiper_sounds) are built for the build machine at configure time, into
# <build>/native-tools, and stand in as imported executables under their usual names.
# A change to their sources reconfigures.
set(native_dir ${CMAKE_BINARY_DIR}/native-tools)
set(native_src ${CMAKE_CURRENT_LIST_DIR}/native-tools)
set(native_sources ${PROJECT_SOURCE_DIR}/tools/resgen.cpp ${PROJECT_SOURCE_DIR}/runtime_gauges/klatsch_waves.cpp
  ${PROJECT_SOURCE_DIR}/outside/gaugesound/wiper_sounds.cpp ${PROJECT_SOURCE_DIR}/frame/picture_key.h
  ${native_src}/CMakeLists.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${native_sources})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${native_src} -B ${native_dir} -G Ninja -DCMAKE_BUILD_TYPE=Release
          -UCMAKE_TOOLCHAIN_FILE
  RESULT_VARIABLE configured OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "The build machine's tools do not configure:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${native_dir}
  RESULT_VARIABLE built OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "The build machine's tools do not build:\n${log}")
endif()
foreach(tool resgen klatsch_waves wiper_sounds)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${native_dir}/${tool})
endforeach()
