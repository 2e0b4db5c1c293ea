# The triple INS's unit state store: arbitrary files through the load, the displays, a save
# and a second load (trinav_store_fuzz.cpp). The store's own source is compiled into the
# target with libFuzzer's coverage hooks (the trinav module, which links the same library,
# must stay without them); the rest comes from the unit logic.
solvane_fuzz_target(NAME trinav_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trinav_store_fuzz.cpp ${PROJECT_SOURCE_DIR}/trinav/store.cpp
  LIBS trinav_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/trinav_store)
target_compile_options(trinav_store PRIVATE -fsanitize=fuzzer-no-link)
