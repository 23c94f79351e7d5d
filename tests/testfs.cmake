# SPDX-License-Identifier: GPL-3.0-or-later
# The awkward folders the end-to-end tests of saved files use: a FUSE
# passthrough whose fsync is slow or held, or that has no hard links, and
# whose locks stay within one mount.  A tool of the tests, built with the
# other tools.
if(BRAKMOOR_TOOLS)
  add_executable(brakmoor-testfs ${CMAKE_CURRENT_SOURCE_DIR}/testfs.cpp)
  target_link_libraries(brakmoor-testfs PRIVATE PkgConfig::FUSE3)
  set_target_properties(brakmoor-testfs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
# Without /dev/fuse the test is skipped, not passed.
set_tests_properties(e2e.failure_folders PROPERTIES SKIP_RETURN_CODE 77)
