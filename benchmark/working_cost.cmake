# working_cost: this tree's working value against the software one on the heaviest
# arith sessions. Where the tree uses the hardware type, a second copy of the console
# and of arith is built on the software type for the comparison.
add_executable(working_cost ${CMAKE_CURRENT_LIST_DIR}/working_cost.cpp)
target_link_libraries(working_cost PRIVATE arith_program console_render key_script)
target_compile_definitions(working_cost PRIVATE ARITH_SESSIONS_DIR="${CMAKE_SOURCE_DIR}/tests/sessions")
if(NOT ARITH_SOFT_WORKING)
  # The sessions need no host: the copy is the layers below the hosts.
  set(BENCH_SOFT_SOURCES ${NUMBERS_SOURCES} ${CORE_SOURCES} ${RENDER_SOURCES})
  add_library(bench_console_soft STATIC ${BENCH_SOFT_SOURCES})
  target_include_directories(bench_console_soft PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(bench_console_soft PUBLIC ARITH_SOFT_WORKING=1)
  add_library(bench_arith_soft STATIC ${ARITH_SOURCES})
  target_link_libraries(bench_arith_soft PUBLIC bench_console_soft)
  add_executable(working_cost_soft ${CMAKE_CURRENT_LIST_DIR}/working_cost.cpp)
  target_link_libraries(working_cost_soft PRIVATE bench_arith_soft key_script)
  target_compile_definitions(working_cost_soft PRIVATE ARITH_SESSIONS_DIR="${CMAKE_SOURCE_DIR}/tests/sessions")
  target_compile_definitions(working_cost PRIVATE SOFT_COST_PROGRAM="$<TARGET_FILE:working_cost_soft>")
  add_dependencies(working_cost working_cost_soft)
endif()
