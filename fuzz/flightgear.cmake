# What panelhost reads from FlightGear's property server (flightgear_reply_fuzz.cpp), with a
# seed corpus of answers captured from FlightGear 2020.3.
solvane_fuzz_target(NAME flightgear_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/flightgear_reply_fuzz.cpp
  LIBS solvane_world
  COVERS world/flightgear/property_reply.cpp world/flightgear/property_map.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/flightgear_reply)
