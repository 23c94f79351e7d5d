# SPDX-License-Identifier: GPL-3.0-or-later
# The replay tool: scripts of games through the headless runner, traces out
# or checked.
add_executable(brakmoor-replay ${CMAKE_CURRENT_SOURCE_DIR}/replay/main.cpp)
target_link_libraries(brakmoor-replay PRIVATE brakmoor_headless)
