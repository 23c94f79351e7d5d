# Sanitizer builds (tools/test.sh configures them with -fsanitize=...): the
# game in an ASan build runs silent, through an allegro.cfg beside it, so that
# leak checks see the game's own heap and not the sound driver's.  Labels pick
# the end-to-end tests that hold with sound off and need no config of their
# own (asan-e2e: the allegro.cfg beside the game hides ~/.allegrorc), and those that
# drive the real timer thread (tsan-e2e).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  file(WRITE ${CMAKE_BINARY_DIR}/allegro.cfg "[sound]\ndigi_card = 0\nmidi_card = 0\n")
endif()

foreach(name screens intro_skip missing_files failure_tilemap failure_music failure_workdir
             failure_stall failure_mash failure_datafiles failure_exit window altenter options desktop
             replay_files)
  if(TEST e2e.${name})
    set_property(TEST e2e.${name} APPEND PROPERTY LABELS asan-e2e)
  endif()
endforeach()
foreach(name screens failure_stall window altenter)
  if(TEST e2e.${name})
    set_property(TEST e2e.${name} APPEND PROPERTY LABELS tsan-e2e)
  endif()
endforeach()
