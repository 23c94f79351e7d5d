# The desktop icon: brakmoor-icon cuts the player's tile out of the tile sheet
# and the build scales it into the hicolor sizes under BUILD/icons/, from where
# the packaging installs them, and into the game's own window icon.
find_package(PNG REQUIRED)
add_executable(brakmoor-icon ${CMAKE_CURRENT_LIST_DIR}/icon/icon.cpp)
target_link_libraries(brakmoor-icon PRIVATE brakmoor_core PNG::PNG)  # the game's sheet loader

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
    DEPENDS brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${grid_header}
    COMMENT "Icon ${size}x${size} from tile ${BRAKMOOR_ICON_TILE} of bmp/tilemap.bmp"
    VERBATIM)
  list(APPEND icon_files ${dir}/brakmoor.png)
endforeach()
add_custom_target(brakmoor_icons ALL DEPENDS ${icon_files})

# The window icon, compiled into the game's start-up (src/frame/startup.cpp).
set(window_icon ${CMAKE_BINARY_DIR}/generated/windowicon.inc)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${BRAKMOOR_ICON_TILE} 32 ${window_icon}
  DEPENDS brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${grid_header}
  COMMENT "Window icon from tile ${BRAKMOOR_ICON_TILE} of bmp/tilemap.bmp"
  VERBATIM)
add_custom_target(brakmoor_window_icon DEPENDS ${window_icon})
add_dependencies(brakmoor brakmoor_window_icon)
target_include_directories(brakmoor PRIVATE ${CMAKE_BINARY_DIR}/generated)
