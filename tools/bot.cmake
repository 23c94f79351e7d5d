# SPDX-License-Identifier: GPL-3.0-or-later
# The playing bot: games headless through the real game screen, the scripts
# of the golden replays, and the soak of the rules.
add_executable(brakmoor-bot
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/bot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/soak.cpp)
target_link_libraries(brakmoor-bot PRIVATE brakmoor_headless)
