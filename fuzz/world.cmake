# The world file reader (world_fuzz.cpp), with its seed corpus of shipped and test worlds.
solvane_fuzz_target(NAME world_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_fuzz.cpp
  LIBS solvane_world
  COVERS world/world_file.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/world)
