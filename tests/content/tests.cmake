# Contact sheets of the generated art, for looking at by eye: hop_art_sheet OUT_DIR
add_executable(hop_art_sheet ${CMAKE_CURRENT_LIST_DIR}/art_sheet.cpp)
target_link_libraries(hop_art_sheet PRIVATE hop_game hop_warnings)
