# The sound library's own wave file reader (its Windows output has no converter of its own):
# arbitrary files through the decoder (gaugesound_wave_fuzz.cpp).
solvane_fuzz_target(NAME gaugesound_wave
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gaugesound_wave_fuzz.cpp ${PROJECT_SOURCE_DIR}/outside/gaugesound/wave_file.cpp
  COVERS outside/gaugesound/wave_file.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/gaugesound_wave)
target_include_directories(gaugesound_wave PRIVATE ${PROJECT_SOURCE_DIR})
