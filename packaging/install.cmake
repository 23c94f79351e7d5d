# Installation and the Debian package: the game binary out of the PATH, its
# data under share/brakmoor, the launcher `brakmoor` in bin, the menu entry,
# the icons made from the tile sheet and the manual page.  `cpack -G DEB`
# packs the same tree, its dependencies read off the binary by dpkg-shlibdeps.
include(GNUInstallDirs)

foreach(dir BINDIR LIBEXECDIR DATADIR MANDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the prefix: "
                        "the launcher finds the game and its data relative to itself")
  endif()
endforeach()

set(BRAKMOOR_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/brakmoor)
set(BRAKMOOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brakmoor)
# Paths from the launcher's directory, the same under every prefix.
file(RELATIVE_PATH BRAKMOOR_LAUNCHER_TO_GAME /${CMAKE_INSTALL_BINDIR} /${BRAKMOOR_GAME_DIR}/brakmoor)
file(RELATIVE_PATH BRAKMOOR_LAUNCHER_TO_DATA /${CMAKE_INSTALL_BINDIR} /${BRAKMOOR_DATA_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/brakmoor.in ${CMAKE_BINARY_DIR}/packaging/brakmoor @ONLY)

install(TARGETS brakmoor RUNTIME DESTINATION ${BRAKMOOR_GAME_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/brakmoor DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp DESTINATION ${BRAKMOOR_DATA_DIR}/bmp)
install(FILES ${CMAKE_SOURCE_DIR}/xm/bg.xm DESTINATION ${BRAKMOOR_DATA_DIR}/xm)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brakmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Made by the brakmoor_icons target (tools/icon.cmake).
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN brakmoor.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brakmoor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brakmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vornhale)
set(CPACK_PACKAGE_CONTACT "Vornhale <brakmoor@vornhale.invalid>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game of a ruler who grows an empire of blood")
# Kept to short lines: the control file takes them as they are.
set(CPACK_PACKAGE_DESCRIPTION [[
You are a lone ruler who may walk only on the blood-red ground of your
empire. Every step plants a fork; peasants and swordsmen who stand beside
one are skewered, and their bodies turn into more empire. Swordsmen hack
it back to grass. Full screen at 640x480, played with the keyboard.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
