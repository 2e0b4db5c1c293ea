# solvane_gauge_module(NAME <module> SOURCES <files...> [RESOURCES <folder>] [LIBS <targets...>]
#                      [OUTPUT_DIR <dir>])
#
# Builds one gauge module: a shared library named after the module in the gauges folder,
# exporting exactly Linkage and ImportTable (and GaugeResources, the module's bitmaps).
# Every <id>.svg of the resource folder (id decimal, or hex with 0x) is rendered at build
# time to a bitmap of the SVG's own pixel size and carried inside the module.
set(SOLVANE_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/module_exports.map)

function(solvane_gauge_module)
  cmake_parse_arguments(G "" "NAME;RESOURCES;OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT G_OUTPUT_DIR)
    set(G_OUTPUT_DIR ${SOLVANE_GAUGES_DIR})
    set_property(GLOBAL APPEND PROPERTY SOLVANE_MODULES ${G_NAME})
  endif()
  set(sources ${G_SOURCES})
  if(G_RESOURCES)
    file(GLOB svgs CONFIGURE_DEPENDS ${G_RESOURCES}/*.svg)
    list(SORT svgs)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${G_NAME}_resources.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND resgen ${out} ${svgs}
      DEPENDS resgen ${svgs}
      COMMENT "Rendering the bitmaps of ${G_NAME}" VERBATIM)
    list(APPEND sources ${out})
  else()
    list(APPEND sources ${PROJECT_SOURCE_DIR}/frame/no_resources.cpp)
  endif()
  add_library(${G_NAME} SHARED ${sources})
  target_link_libraries(${G_NAME} PRIVATE solvane_frame ${G_LIBS})
  set_target_properties(${G_NAME} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${G_OUTPUT_DIR}
    LINK_DEPENDS ${SOLVANE_EXPORTS_MAP})
  target_link_options(${G_NAME} PRIVATE -Wl,--version-script=${SOLVANE_EXPORTS_MAP} -Wl,--no-undefined)
endfunction()
