# The kill test runs this writer in a child process and SIGKILLs it in the middle of saves.
add_executable(hop_settings_writer ${CMAKE_CURRENT_LIST_DIR}/settings_writer.cpp)
target_link_libraries(hop_settings_writer PRIVATE hop_engine hop_warnings)
add_dependencies(hop_tests hop_settings_writer)
target_compile_definitions(hop_tests PRIVATE HOP_SETTINGS_WRITER="$<TARGET_FILE:hop_settings_writer>")

# The two-copy test runs copies of the progress store side by side with this.
add_executable(hop_settings_copy ${CMAKE_CURRENT_LIST_DIR}/settings_copy.cpp)
target_link_libraries(hop_settings_copy PRIVATE hop_engine hop_warnings)
add_dependencies(hop_tests hop_settings_copy)
target_compile_definitions(hop_tests PRIVATE HOP_SETTINGS_COPY="$<TARGET_FILE:hop_settings_copy>")
