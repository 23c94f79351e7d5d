# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot tool for the README's pictures.
add_executable(brakmoor-screenshots ${CMAKE_CURRENT_SOURCE_DIR}/screenshots/main.cpp)
target_link_libraries(brakmoor-screenshots PRIVATE brakmoor_headless)
