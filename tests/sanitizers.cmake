# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer builds (tools/test.sh configures them with -fsanitize=...): the
# game in an ASan build runs silent, through an allegro.cfg beside it, so that
# leak checks see the game's own heap and not the sound driver's.  Labels pick
# the end-to-end tests that hold with sound off and need no config of their
# own (asan-e2e: the allegro.cfg beside the game hides ~/.allegrorc), and those that
# drive the real timer thread (tsan-e2e).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  file(WRITE ${CMAKE_BINARY_DIR}/allegro.cfg "[sound]\ndigi_card = 0\nmidi_card = 0\n")
endif()

# A name that no script defines is an error: a renamed script must not drop
# out of the sanitizer stages unseen.
function(label_e2e label)
  foreach(name ${ARGN})
    if(NOT TEST e2e.${name})
      message(FATAL_ERROR "${label} names e2e.${name}, but tests/e2e has no ${name}.sh")
    endif()
    set_property(TEST e2e.${name} APPEND PROPERTY LABELS ${label})
  endforeach()
endfunction()
label_e2e(asan-e2e screens intro_skip missing_files failure_tilemap failure_music failure_workdir
                   failure_stall failure_mash failure_datafiles failure_exit window altenter options
                   desktop wayland replay_files pause altenter_loop pause_held)
label_e2e(tsan-e2e screens failure_stall window altenter pause altenter_loop pause_held)

# What the ASan stage of tools/test.sh builds, the one target of the asan build
# preset: the unit tests, the game and its icons, and the tools its tests call;
# no benchmarks.  One target, because CMake's makefiles build the targets named
# in one command one after another, and one target's dependencies side by side.
add_custom_target(asan_stage)
add_dependencies(asan_stage unit_tests brakmoor brakmoor_icons brakmoor-icon brakmoor-replay brakmoor-bot
                            brakmoor-screenshots brakmoor-story-lines tilegen xmgen xmrender)
