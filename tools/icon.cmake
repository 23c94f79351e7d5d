# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop icon: brakmoor-icon cuts the player's tile out of the tile sheet
# and the build scales it into the hicolor sizes under BUILD/icons/, from where
# the packaging installs them, and into the game's own window icon.
# The build runs the tools, so a build for another machine (a cross build)
# makes them for the machine that builds, with BRAKMOOR_BUILD_CXX, as a project
# of its own; the build's own flags are for the other machine and stay out.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(BRAKMOOR_BUILD_CXX c++ CACHE STRING "C++ compiler of the building machine, for the tools the build runs")
  set(icon_tool_dir ${CMAKE_BINARY_DIR}/build-machine/icon)
  ExternalProject_Add(brakmoor-icon-for-build
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/icon
    BINARY_DIR ${icon_tool_dir}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${BRAKMOOR_BUILD_CXX} -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${icon_tool_dir}/brakmoor-icon ${icon_tool_dir}/brakmoor-player-tile)
  foreach(tool brakmoor-icon brakmoor-player-tile)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${icon_tool_dir}/${tool})
  endforeach()
  set(icon_tool_target brakmoor-icon-for-build)
else()
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/icon ${CMAKE_BINARY_DIR}/tools/icon)
  set(icon_tool_target brakmoor-icon brakmoor-player-tile)
endif()

# Cuts the player's tile, as brakmoor-player-tile prints it from the grid
# header it is built with, out of the sheet at SIZE into OUT.
set(cut_player_tile sh -c "tile=$(\"$1\") && exec \"$0\" \"$2\" \"$tile\" \"$3\" \"$4\""
    $<TARGET_FILE:brakmoor-icon> $<TARGET_FILE:brakmoor-player-tile> ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp)
# Each size holds the 7-pixel tile a whole number of times, centred.
set(BRAKMOOR_ICON_SIZES 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS BRAKMOOR_ICON_SIZES)
  set(dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/brakmoor.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${cut_player_tile} ${size} ${dir}/brakmoor.png
    DEPENDS ${icon_tool_target} ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${CMAKE_SOURCE_DIR}/src/playfield/grid.h
    COMMENT "Icon ${size}x${size} from the player's tile of bmp/tilemap.bmp"
    VERBATIM)
  list(APPEND icon_files ${dir}/brakmoor.png)
endforeach()
add_custom_target(brakmoor_icons ALL DEPENDS ${icon_files})

# The window icon, compiled into the game's start-up (src/app/startup.cpp).
set(window_icon ${CMAKE_BINARY_DIR}/generated/windowicon.inc)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${cut_player_tile} 32 ${window_icon}
  DEPENDS ${icon_tool_target} ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${CMAKE_SOURCE_DIR}/src/playfield/grid.h
  COMMENT "Window icon from the player's tile of bmp/tilemap.bmp"
  VERBATIM)
add_custom_target(brakmoor_window_icon DEPENDS ${window_icon})
add_dependencies(brakmoor brakmoor_window_icon)
target_include_directories(brakmoor PRIVATE ${CMAKE_BINARY_DIR}/generated)
