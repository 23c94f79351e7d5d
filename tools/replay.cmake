# The headless game runner shared by the replay tool and the bot, and the
# replay tool itself.
find_package(nlohmann_json REQUIRED)
add_library(brakmoor_session STATIC ${CMAKE_CURRENT_SOURCE_DIR}/replay/session.cpp)
target_include_directories(brakmoor_session PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/replay)
target_link_libraries(brakmoor_session PUBLIC brakmoor_core nlohmann_json::nlohmann_json)

add_executable(brakmoor-replay ${CMAKE_CURRENT_SOURCE_DIR}/replay/main.cpp)
target_link_libraries(brakmoor-replay PRIVATE brakmoor_session)
