# SPDX-License-Identifier: GPL-3.0-or-later
# The committed data files: each must be exactly what its generator makes of
# its source, and an independent XM reader (openmpt123) must see the channels,
# patterns and instruments the score declares.  Run with -P, this file is
# that reader check itself.
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${SCORE} lines)
  set(channels 0)
  set(patterns 0)
  set(instruments 0)
  set(orders 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^channel[ \t]")
      math(EXPR channels "${channels} + 1")
    elseif(line MATCHES "^pattern[ \t]")
      math(EXPR patterns "${patterns} + 1")
    elseif(line MATCHES "^instrument[ \t]")
      math(EXPR instruments "${instruments} + 1")
    elseif(line MATCHES "^order[ \t]+([^#]*)")
      string(STRIP "${CMAKE_MATCH_1}" names)
      string(REGEX REPLACE "[ \t]+" ";" names "${names}")
      list(LENGTH names orders)
    endif()
  endforeach()
  execute_process(COMMAND openmpt123 --info ${MODULE}
                  OUTPUT_VARIABLE info ERROR_VARIABLE info RESULT_VARIABLE rc)
  message(STATUS "openmpt123 --info:\n${info}")
  # openmpt123 exits 0 even on a file it cannot read: judge by what it prints.
  if(NOT info MATCHES "Type\\.+: xm \\(FastTracker 2 v1\\.04\\)")
    message(FATAL_ERROR "openmpt123 does not read ${MODULE} as a version 1.04 XM module")
  endif()
  foreach(pair "Channels;${channels}" "Patterns;${patterns}" "Instruments;${instruments}"
               "Samples;${instruments}" "Orders;${orders}")
    list(GET pair 0 what)
    list(GET pair 1 want)
    if(NOT info MATCHES "${what}\\.*: ([0-9]+)")
      message(FATAL_ERROR "openmpt123 reports no ${what}")
    endif()
    if(NOT CMAKE_MATCH_1 EQUAL want)
      message(FATAL_ERROR "openmpt123 reports ${CMAKE_MATCH_1} ${what}, the score has ${want}")
    endif()
  endforeach()
  # The first pass, opening and one round of the loop, lasts 30 s to 2 minutes.
  if(NOT info MATCHES "Duration\\.+: ([0-9]+):([0-9]+)")
    message(FATAL_ERROR "openmpt123 reports no duration")
  endif()
  math(EXPR seconds "${CMAKE_MATCH_1} * 60 + ${CMAKE_MATCH_2}")
  if(seconds LESS 30 OR seconds GREATER 120)
    message(FATAL_ERROR "openmpt123 reports a first pass of ${seconds} s, not 30 to 120 s")
  endif()
  return()
endif()

brakmoor_started(tilegen tilegen)
brakmoor_started(xmgen xmgen)
add_test(NAME assets.tilemap_is_generated_from_its_source
         COMMAND sh -c "\"$0\" assets/tiles.txt \"$1\" && cmp \"$1\" bmp/tilemap.bmp"
                 ${tilegen} ${CMAKE_CURRENT_BINARY_DIR}/tilemap.bmp
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME assets.music_is_generated_from_its_score
         COMMAND sh -c "\"$0\" assets/bg.score \"$1\" && cmp \"$1\" xm/bg.xm"
                 ${xmgen} ${CMAKE_CURRENT_BINARY_DIR}/bg.xm
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME assets.openmpt123_reads_the_score_layout
         COMMAND ${CMAKE_COMMAND} -DSCORE=assets/bg.score -DMODULE=xm/bg.xm
                 -P ${CMAKE_CURRENT_LIST_FILE}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# xmrender plays only what the game's loader accepts: damaged modules and a
# directory are refused with a message, never rendered or crashed on.
add_test(NAME assets.xmrender_refuses_what_the_game_refuses
         COMMAND sh -c "for m in tests/data/music-*.xm xm; do rm -f \"$1\"; \"$0\" \"$m\" \"$1\" 1 2>\"$1.err\"; s=$?; [ $s -eq 1 ] && [ ! -e \"$1\" ] && grep -q 'is no XM module the game can play' \"$1.err\" || { echo \"xmrender $m: status $s, said: $(cat \"$1.err\")\"; exit 1; }; done"
                 $<TARGET_FILE:xmrender> ${CMAKE_CURRENT_BINARY_DIR}/refused.wav
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# These two need what a build of the game and its tests alone lacks: the
# openmpt123 program, and xmrender, one of the developer tools.
set_tests_properties(assets.openmpt123_reads_the_score_layout assets.xmrender_refuses_what_the_game_refuses
                     PROPERTIES LABELS devtools)

# The unit tests feed damaged sources to the generators themselves.
target_compile_definitions(unit_tests PRIVATE TILEGEN="${tilegen}" XMGEN="${xmgen}")
add_dependencies(unit_tests tilegen xmgen)
