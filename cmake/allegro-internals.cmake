# SPDX-License-Identifier: GPL-3.0-or-later
# The library's private structures that src/platform/internals.cpp relies on:
# the X11 driver's state (_xwin), the lock macros around it, and the driver
# list's entries.  Their declarations are fingerprinted here; a library whose
# declarations differ stops the configure step, since the game would compile
# against them and could misread the library's memory at run time.
set(BRAKMOOR_ALLEGRO_INTERNALS_SHA256 "bf056cfe674e18d40f5cf8a854d8c2c55538f542f429338fc440d692b01eef7b")

function(brakmoor_allegro_internals_fingerprint out)
  find_file(xalleg xalleg.h PATHS ${ALLEGRO_INCLUDE_DIRS} NO_CACHE REQUIRED)
  find_file(aintunix allegro/platform/aintunix.h PATHS ${ALLEGRO_INCLUDE_DIRS} NO_CACHE REQUIRED)
  find_file(base allegro/base.h PATHS ${ALLEGRO_INCLUDE_DIRS} NO_CACHE REQUIRED)
  file(READ "${xalleg}" text)
  string(REGEX MATCH "struct _xwin_type[^}]*} _xwin;" xwin "${text}")
  file(READ "${aintunix}" text)
  string(REGEX MATCH "#ifndef ALLEGRO_MULTITHREADED.*_xwin.lock_count--;[^#]*#endif" locks "${text}")
  file(READ "${base}" text)
  string(REGEX MATCH "typedef struct _DRIVER_INFO[^}]*} _DRIVER_INFO;" driverinfo "${text}")
  if(xwin STREQUAL "" OR locks STREQUAL "" OR driverinfo STREQUAL "")
    set(${out} "missing" PARENT_SCOPE)
    return()
  endif()
  string(SHA256 sum "${xwin}\n${locks}\n${driverinfo}")
  set(${out} "${sum}" PARENT_SCOPE)
endfunction()

brakmoor_allegro_internals_fingerprint(found)
if(NOT found STREQUAL BRAKMOOR_ALLEGRO_INTERNALS_SHA256)
  message(FATAL_ERROR
    "This Allegro's private declarations (struct _xwin_type in xalleg.h, the XLOCK/XUNLOCK macros "
    "in allegro/platform/aintunix.h, _DRIVER_INFO in allegro/base.h) are not the ones "
    "src/platform/internals.cpp was written for (fingerprint ${found}). Check that file against "
    "them, then record the new fingerprint in cmake/allegro-internals.cmake.")
endif()
