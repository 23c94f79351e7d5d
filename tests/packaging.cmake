# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package end to end (tests/e2e/package.sh, registered with the
# other end-to-end scripts), and the icon tool's refusals.  Run with -P, this
# file is that refusal check itself.
if(CMAKE_SCRIPT_MODE_FILE)
  # Each case: arguments before the output file, the expected message, and
  # an output file other than OUT (/dev/full: libpng's write fails).
  set(cases
    "missing.bmp|200|48|cannot read the tile sheet missing.bmp"
    "bmp/tilemap.bmp|240|48|tile 240 lies outside the 140x84 sheet"
    "bmp/tilemap.bmp|19|48|tile 19 is all mask colour"
    "bmp/tilemap.bmp|ruler|48|not a tile code: ruler"
    "bmp/tilemap.bmp|200|6|an icon must be at least 7 pixels wide"
    "bmp|200|48|cannot read the tile sheet bmp"
    "bmp/tilemap.bmp|200|700|cannot write /dev/full|/dev/full")
  # The damaged sheets that once crashed the library's reader go through the game's checks.
  file(GLOB damaged RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} tests/data/tilemap-*.bmp)
  foreach(sheet IN LISTS damaged)
    list(APPEND cases "${sheet}|200|48|cannot read the tile sheet ${sheet}")
  endforeach()
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 sheet)
    list(GET fields 1 code)
    list(GET fields 2 size)
    list(GET fields 3 message)
    set(out ${OUT})
    list(LENGTH fields n)
    if(n GREATER 4)
      list(GET fields 4 out)
    endif()
    file(REMOVE ${OUT})
    execute_process(COMMAND ${ICON_TOOL} ${sheet} ${code} ${size} ${out}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "${message}" OR EXISTS ${OUT})
      message(FATAL_ERROR "brakmoor-icon ${sheet} ${code} ${size}: status ${rc}, said '${err}'"
                          " (wanted status 1, '${message}', no file)")
    endif()
  endforeach()
  return()
endif()

# The clean root, its package build and autopkgtest take minutes on two busy cores.
set_tests_properties(e2e.package PROPERTIES LABELS "e2e;package" TIMEOUT 2400)
add_test(NAME packaging.icon_tool_refuses_bad_input
         COMMAND ${CMAKE_COMMAND} -DICON_TOOL=$<TARGET_FILE:brakmoor-icon>
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/refused-icon.png -P ${CMAKE_CURRENT_LIST_FILE}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(packaging.icon_tool_refuses_bad_input PROPERTIES LABELS package)
