# The host's test files: all of them for host_tests (tests/CMakeLists.txt), and all but those
# left out here for host_win_tests (tests/wine/CMakeLists.txt), on the Windows build's
# panelhost core, which draws nothing. Left out there: the pictures and the placements the
# drawing library composes, the POSIX files and signals, and the quoted messages.
solvane_test_sources(HOST_TEST WINE_LEAVES_OUT
  affine_test.cpp attitude_direction_test.cpp render_kinds_test.cpp render_paint_test.cpp renderer_test.cpp
  turned_picture_test.cpp
  output_file_test.cpp stop_request_test.cpp
  quoted_input_test.cpp)
