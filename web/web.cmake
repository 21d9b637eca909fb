# The browser build (web/build).
# Included from the top CMakeLists once the libraries exist.

if(EMSCRIPTEN)
  # Run stops and error stops leave by exceptions, which must be caught here too.
  target_compile_options(console_numbers PUBLIC -fexceptions)
  # Size before speed: the module's bytes are what a slow network waits for, and the
  # programs spend their time waiting for keys.
  target_compile_options(console_numbers PUBLIC -Oz)
  target_link_options(console_numbers PUBLIC -fexceptions)
  # No link-time optimization: it saves 3 KB of brotli, but merges functions under new
  # names, which the Asyncify list below then misses.

  # One module for each program, so that a page loads only its own program's code
  # (the console code is in both): arith's page waits for 4 KB less brotli.
  # Asyncify lets the key wait suspend the program and return to the browser's event
  # loop; a worker would need SharedArrayBuffer, which a plain static server cannot enable.
  # Only the functions that can be on the stack during the wait are instrumented: the
  # programs, the Console, the session and its std::function, the host's wait. Left to
  # itself Asyncify would instrument every function that makes an indirect call, and
  # the module would be half as large again. A function missing here fails every
  # browser session at its first key.
  foreach(program arith eisentest)
    set(waiting_functions run_program console::run_session* std::__2::__function::* console::Console::*
        console::BrowserHost::wait_key* ${program}::*)
    list(JOIN waiting_functions "','" waiting_list)
    set(page_module ${program}-program)
    add_executable(${page_module} ${CMAKE_SOURCE_DIR}/web/programs.cpp)
    target_compile_definitions(${page_module} PRIVATE PAGE_PROGRAM_${program})
    target_link_libraries(${page_module} PRIVATE ${program}_program console_host)
    set_target_properties(${page_module} PROPERTIES SUFFIX ".js")
    # emmalloc: a smaller allocator than the default; the programs allocate little.
    target_link_options(${page_module} PRIVATE
      -Oz
      -sMALLOC=emmalloc
      -sASYNCIFY=1
      "-sASYNCIFY_ONLY=['${waiting_list}']"
      -sASYNCIFY_STACK_SIZE=65536
      -sMODULARIZE=1
      -sEXPORT_ES6=1
      -sEXPORT_NAME=createPrograms
      -sENVIRONMENT=web
      -sFILESYSTEM=0
      "-sEXPORTED_FUNCTIONS=['_run_program']"
      "-sEXPORTED_RUNTIME_METHODS=['ccall']")
  endforeach()
  add_custom_target(programs DEPENDS arith-program eisentest-program)
endif()
