# Developer tools, never installed.
# Prints the number layer's answers for the exact reference check.
add_executable(number_probe ${CMAKE_SOURCE_DIR}/tools/number_probe.cpp)
target_link_libraries(number_probe PRIVATE console_numbers)
# Prints the screen an in-process run leaves for given keys: the reference the page,
# the Windows build and the release files are held to.
add_executable(session_rows ${CMAKE_SOURCE_DIR}/tools/session_rows.cpp)
target_link_libraries(session_rows PRIVATE arith_program eisentest_program console_render)
# Draws docs/screens/*.svg from in-process runs.
add_executable(screen_svg ${CMAKE_SOURCE_DIR}/tools/screen_svg.cpp)
target_link_libraries(screen_svg PRIVATE arith_program eisentest_program console_render)
# Prints the screen a real binary leaves on a pseudo-terminal (./release checks each
# shipped binary with it).
add_executable(typed_screens ${CMAKE_SOURCE_DIR}/tools/typed_screens.cpp)
target_include_directories(typed_screens PRIVATE ${CMAKE_SOURCE_DIR})
