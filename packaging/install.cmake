# SPDX-License-Identifier: GPL-3.0-or-later
# Installation: the game binary out of the PATH, its data, the launcher
# `brakmoor`, the menu entry, the type of a replay file (which the menu entry
# opens), the AppStream metadata, the icons made from the tile sheet, the
# manual page and the player's guide with the pictures it shows.
# BRAKMOOR_GAMES_LAYOUT places them as Debian's policy places a game; the
# Debian package (debian/rules) turns it on.
include(GNUInstallDirs)

option(BRAKMOOR_GAMES_LAYOUT
       "Install the launcher in games/ and the data in share/games/brakmoor, as Debian places a game" OFF)

foreach(dir BINDIR LIBEXECDIR DATADIR MANDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the prefix: "
                        "the launcher finds the game and its data relative to itself")
  endif()
endforeach()

if(BRAKMOOR_GAMES_LAYOUT)
  set(BRAKMOOR_LAUNCHER_DIR games)
  set(BRAKMOOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/brakmoor)
else()
  set(BRAKMOOR_LAUNCHER_DIR ${CMAKE_INSTALL_BINDIR})
  set(BRAKMOOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brakmoor)
endif()
set(BRAKMOOR_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/brakmoor)
# Paths from the launcher's directory, the same under every prefix.
file(RELATIVE_PATH BRAKMOOR_LAUNCHER_TO_GAME /${BRAKMOOR_LAUNCHER_DIR} /${BRAKMOOR_GAME_DIR}/brakmoor)
file(RELATIVE_PATH BRAKMOOR_LAUNCHER_TO_DATA /${BRAKMOOR_LAUNCHER_DIR} /${BRAKMOOR_DATA_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/brakmoor.in ${CMAKE_BINARY_DIR}/packaging/brakmoor @ONLY)

install(TARGETS brakmoor RUNTIME DESTINATION ${BRAKMOOR_GAME_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/brakmoor DESTINATION ${BRAKMOOR_LAUNCHER_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp DESTINATION ${BRAKMOOR_DATA_DIR}/bmp)
install(FILES ${CMAKE_SOURCE_DIR}/xm/bg.xm DESTINATION ${BRAKMOOR_DATA_DIR}/xm)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brakmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brakmoor.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/invalid.vornhale.brakmoor.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Made by the brakmoor_icons target (tools/icon.cmake).
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN brakmoor.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brakmoor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The player's guide and what it links to; the README is for developers.
install(FILES ${CMAKE_SOURCE_DIR}/docs/playing.md ${CMAKE_SOURCE_DIR}/docs/wayland.md ${CMAKE_SOURCE_DIR}/docs/play.gif
              ${CMAKE_SOURCE_DIR}/docs/screen-intro.png ${CMAKE_SOURCE_DIR}/docs/screen-title.png
              ${CMAKE_SOURCE_DIR}/docs/screen-story.png ${CMAKE_SOURCE_DIR}/docs/screen-game.png
              ${CMAKE_SOURCE_DIR}/docs/screen-gameover.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
