# solvane_gauge_module(NAME <module> SOURCES <files...> [RESOURCES <folder>] [LIBS <targets...>]
#                      [OUTPUT_DIR <dir>])
#
# Builds one gauge module: a shared library named after the module in the gauges folder,
# exporting exactly Linkage and ImportTable (and GaugeResources, the module's bitmaps).
# Every <id>.svg of the resource folder (id decimal, or hex with 0x) is rendered at build
# time to a bitmap of the SVG's own pixel size and carried inside the module.
#
# On Windows the module is <module>.dll and its pictures are also Windows bitmap resources
# under their ids (a resource script that resgen writes, compiled by windres). The
# simulator's build (SOLVANE_SIMULATOR_DLLS) exports exactly Linkage and ImportTable, has
# the platform layer, libgcc and libstdc++ linked in and imports only system DLLs; the
# Windows test build keeps GaugeResources for panelhost.
set(SOLVANE_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/module_exports.map)

# The simulator reads a DLL's two exports, its code and data and its bitmap resources,
# nothing else: everything of ours (included before any library of the tree) is compiled
# into a section per function and object, and each module's link keeps only what its
# exports, its TLS callbacks and its start-up code reach (--gc-sections), with no symbol
# table (-s). The .def file decides the exports; no other symbol is exported.
if(WIN32 AND SOLVANE_SIMULATOR_DLLS)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
set(SOLVANE_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/module_exports.def)
set(SOLVANE_TEST_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/module_exports_test.def)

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
  endif()
  if(WIN32 AND svgs)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${G_NAME}_bitmaps/${G_NAME}.rc)
    add_custom_command(OUTPUT ${rc}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${G_NAME}_bitmaps
      COMMAND resgen --rc ${rc} ${svgs}
      DEPENDS ${svgs}
      COMMENT "Rendering the bitmap resources of ${G_NAME}" VERBATIM)
    list(APPEND sources ${rc})
  endif()
  if(WIN32 AND SOLVANE_SIMULATOR_DLLS)
    # The simulator reads the bitmaps from the resources; no table is carried.
  elseif(svgs)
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
  if(WIN32)
    if(SOLVANE_SIMULATOR_DLLS)
      set(def ${SOLVANE_EXPORTS_DEF})
      # The platform's import of TlsAlloc (win32/image_unload.cpp) is the image's, ahead of
      # the system library's.
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(tls_import __imp__TlsAlloc@0)
      else()
        set(tls_import __imp_TlsAlloc)
      endif()
      target_link_options(${G_NAME} PRIVATE -s -Wl,--gc-sections -Wl,--undefined=${tls_import})
    else()
      set(def ${SOLVANE_TEST_EXPORTS_DEF})
    endif()
    # The .def file alone decides what is exported, undecorated.
    target_sources(${G_NAME} PRIVATE ${def})
    set_target_properties(${G_NAME} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${G_OUTPUT_DIR}
      LIBRARY_OUTPUT_DIRECTORY ${G_OUTPUT_DIR})
  else()
    set_target_properties(${G_NAME} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${G_OUTPUT_DIR}
      LINK_DEPENDS ${SOLVANE_EXPORTS_MAP})
    target_link_options(${G_NAME} PRIVATE -Wl,--version-script=${SOLVANE_EXPORTS_MAP} -Wl,--no-undefined)
  endif()
endfunction()
