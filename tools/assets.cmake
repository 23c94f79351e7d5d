# SPDX-License-Identifier: GPL-3.0-or-later
# The data-file generators: tilegen (tile sheet) and xmgen (music) turn the
# text sources in assets/ into bmp/tilemap.bmp and xm/bg.xm; xmrender plays a
# module through DUMB as the game does, into a WAV file.
add_executable(tilegen ${CMAKE_CURRENT_LIST_DIR}/tilegen.cpp)
target_include_directories(tilegen PRIVATE ${CMAKE_SOURCE_DIR}/src)  # the tile size and sheet width the game draws with
add_executable(xmgen
  ${CMAKE_CURRENT_LIST_DIR}/xmgen/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xmgen/score.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xmgen/synth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xmgen/writer.cpp)
target_include_directories(xmgen PRIVATE ${CMAKE_SOURCE_DIR}/src)  # the XM layout it shares with the game
add_executable(xmrender ${CMAKE_CURRENT_LIST_DIR}/xmrender.cpp)
target_link_libraries(xmrender PRIVATE brakmoor_core)  # the game's module loader

# `cmake --build BUILD --target assets` rewrites the committed data files and
# the README's 4x picture of the sheet from the sources.
add_custom_target(assets
  COMMAND tilegen assets/tiles.txt bmp/tilemap.bmp
  COMMAND xmgen assets/bg.score xm/bg.xm
  COMMAND convert bmp/tilemap.bmp -filter point -resize 400% -strip docs/tilemap-4x.png
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Regenerating bmp/tilemap.bmp, xm/bg.xm and docs/tilemap-4x.png"
  VERBATIM)
