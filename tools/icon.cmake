# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop icon: brakmoor-icon cuts the player's tile out of the tile sheet
# and the build scales it into the hicolor sizes under BUILD/icons/, from where
# the packaging installs them, and into the game's own window icon.
# The build runs the tool, so a build for another machine (a cross build)
# makes it for the machine that builds, with BRAKMOOR_BUILD_CXX, as a project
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
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${icon_tool_dir}/brakmoor-icon)
  add_executable(brakmoor-icon IMPORTED GLOBAL)
  set_target_properties(brakmoor-icon PROPERTIES IMPORTED_LOCATION ${icon_tool_dir}/brakmoor-icon)
  set(icon_tool_target brakmoor-icon-for-build)
else()
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/icon ${CMAKE_BINARY_DIR}/tools/icon)
  set(icon_tool_target brakmoor-icon)
endif()

# tile_player, the ruler facing up, as the game's grid header defines it.
set(grid_header ${CMAKE_SOURCE_DIR}/src/playfield/grid.h)
file(STRINGS ${grid_header} player_line REGEX "^constexpr int tile_player = [0-9]+;")
string(REGEX MATCH "= ([0-9]+)" player_line "${player_line}")
set(BRAKMOOR_ICON_TILE "${CMAKE_MATCH_1}")
if(NOT BRAKMOOR_ICON_TILE)
  message(FATAL_ERROR "no 'constexpr int tile_player = N;' in ${grid_header}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${grid_header})
# Each size holds the 7-pixel tile a whole number of times, centred.
set(BRAKMOOR_ICON_SIZES 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS BRAKMOOR_ICON_SIZES)
  set(dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/brakmoor.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${BRAKMOOR_ICON_TILE} ${size} ${dir}/brakmoor.png
    DEPENDS ${icon_tool_target} ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${grid_header}
    COMMENT "Icon ${size}x${size} from tile ${BRAKMOOR_ICON_TILE} of bmp/tilemap.bmp"
    VERBATIM)
  list(APPEND icon_files ${dir}/brakmoor.png)
endforeach()
add_custom_target(brakmoor_icons ALL DEPENDS ${icon_files})

# The window icon, compiled into the game's start-up (src/app/startup.cpp).
set(window_icon ${CMAKE_BINARY_DIR}/generated/windowicon.inc)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${BRAKMOOR_ICON_TILE} 32 ${window_icon}
  DEPENDS ${icon_tool_target} ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${grid_header}
  COMMENT "Window icon from tile ${BRAKMOOR_ICON_TILE} of bmp/tilemap.bmp"
  VERBATIM)
add_custom_target(brakmoor_window_icon DEPENDS ${window_icon})
add_dependencies(brakmoor brakmoor_window_icon)
target_include_directories(brakmoor PRIVATE ${CMAKE_BINARY_DIR}/generated)
