# The traffic link and feed against an arbitrary "UIPCMAIN" peer (traffic_reply_fuzz.cpp),
# with its seed corpus.
solvane_fuzz_target(traffic_reply_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/traffic_reply_fuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/traffic_reply)
target_link_libraries(traffic_reply_fuzz PRIVATE trafficvsi_logic)
