# The simulated world's test files, for world_tests (tests/world/CMakeLists.txt) and
# host_win_tests (tests/wine/CMakeLists.txt): none of them needs pixels.
solvane_test_sources(WORLD_TEST)
