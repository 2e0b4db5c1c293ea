# The triple INS's unit state store: arbitrary files through the load, the displays, a save
# and a second load (trinav_store_fuzz.cpp), on the unit logic.
solvane_fuzz_target(NAME trinav_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trinav_store_fuzz.cpp
  LIBS trinav_core
  COVERS trinav/unit/store.cpp trinav/cdu/cdu_display.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/trinav_store)
