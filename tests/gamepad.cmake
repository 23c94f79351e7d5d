# SPDX-License-Identifier: GPL-3.0-or-later
# The stand-in gamepad that e2e.gamepad plays with: a FUSE file answering as
# Linux's joystick device, since the kernel here can make no real one.  A
# tool of the tests, built with the other tools (not in the package's build,
# which runs no end-to-end test).
if(BRAKMOOR_TOOLS)
  pkg_check_modules(FUSE3 REQUIRED IMPORTED_TARGET fuse3)
  add_executable(brakmoor-standin-pad ${CMAKE_CURRENT_SOURCE_DIR}/standin_pad.cpp)
  target_link_libraries(brakmoor-standin-pad PRIVATE PkgConfig::FUSE3)
  set_target_properties(brakmoor-standin-pad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
# A machine without /dev/fuse cannot serve the pad: the test says so and is
# counted as skipped.
set_tests_properties(e2e.gamepad PROPERTIES SKIP_RETURN_CODE 77)
# And a window manager that never shows a window, for e2e.failure_nomap.
if(BRAKMOOR_TOOLS)
  add_executable(brakmoor-nomap-wm ${CMAKE_CURRENT_SOURCE_DIR}/nomap_wm.cpp)
  target_link_libraries(brakmoor-nomap-wm PRIVATE PkgConfig::X11)
  set_target_properties(brakmoor-nomap-wm PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
