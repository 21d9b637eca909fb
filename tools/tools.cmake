# Developer tools, never installed.
# The key scripts of the session files (tests/sessions), and a program started on a
# pseudo-terminal: for the tools, tests and benchmark that type sessions.
add_library(key_script STATIC EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/support/key_script.cpp)
target_include_directories(key_script PUBLIC ${CMAKE_SOURCE_DIR})
add_library(pty_child STATIC EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/support/pty_child.cpp)
target_include_directories(pty_child PUBLIC ${CMAKE_SOURCE_DIR})
# Prints the number layer's answers for the exact reference check.
add_executable(number_probe ${CMAKE_SOURCE_DIR}/tools/number_probe.cpp)
target_link_libraries(number_probe PRIVATE console_numbers)
# Prints the screen an in-process run leaves for given keys: the reference the page,
# the Windows build and the release files are held to.
add_executable(session_rows ${CMAKE_SOURCE_DIR}/tools/session_rows.cpp)
target_link_libraries(session_rows PRIVATE arith_program eisentest_program console_render key_script)
# Draws docs/screens/*.svg from in-process runs.
add_executable(screen_svg ${CMAKE_SOURCE_DIR}/tools/screen_svg.cpp)
target_link_libraries(screen_svg PRIVATE arith_program eisentest_program console_render)
# Prints the screens a real binary shows on a pseudo-terminal for a session file
# (release/make checks each shipped binary with it, the cross-build check each CPU's).
add_executable(typed_screens ${CMAKE_SOURCE_DIR}/tools/typed_screens.cpp)
target_link_libraries(typed_screens PRIVATE key_script pty_child)
