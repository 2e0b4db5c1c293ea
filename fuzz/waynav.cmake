# The single INS's route file: arbitrary files through the load, then every display
# (waynav_route_fuzz.cpp). It needs the waynav logic (and through it the platform layer).
solvane_fuzz_target(NAME waynav_route
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/waynav_route_fuzz.cpp
  LIBS waynav_logic
  COVERS waynav/route_file.cpp waynav/displays.cpp waynav/navigation.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/waynav_route)
