# The traffic link and feed against an arbitrary "UIPCMAIN" peer (traffic_reply_fuzz.cpp),
# with its seed corpus.
solvane_fuzz_target(NAME traffic_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/traffic_reply_fuzz.cpp
  LIBS trafficvsi_logic
  COVERS trafficvsi/traffic_link.cpp trafficvsi/traffic_feed.cpp trafficvsi/tcas_display.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/traffic_reply)
