# The desktop icon: brakmoor-icon cuts the player's tile out of the tile sheet
# and the build scales it into the hicolor sizes under BUILD/icons/, from where
# the packaging installs them.
find_package(PNG REQUIRED)
add_executable(brakmoor-icon ${CMAKE_CURRENT_LIST_DIR}/icon/icon.cpp)
target_link_libraries(brakmoor-icon PRIVATE brakmoor_core PNG::PNG)  # the game's sheet loader

set(BRAKMOOR_ICON_TILE 200)  # tile_player: the ruler, facing up
# Each size holds the 7-pixel tile a whole number of times, centred.
set(BRAKMOOR_ICON_SIZES 16 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS BRAKMOOR_ICON_SIZES)
  set(dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/brakmoor.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp ${BRAKMOOR_ICON_TILE} ${size} ${dir}/brakmoor.png
    DEPENDS brakmoor-icon ${CMAKE_SOURCE_DIR}/bmp/tilemap.bmp
    COMMENT "Icon ${size}x${size} from tile ${BRAKMOOR_ICON_TILE} of bmp/tilemap.bmp"
    VERBATIM)
  list(APPEND icon_files ${dir}/brakmoor.png)
endforeach()
add_custom_target(brakmoor_icons ALL DEPENDS ${icon_files})
