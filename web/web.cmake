# The browser build (web/build).
# Included from the top CMakeLists once the libraries exist.

if(EMSCRIPTEN)
  # Run stops and error stops leave by exceptions, which must be caught here too.
  target_compile_options(console_numbers PUBLIC -fexceptions)
  # Size before speed: the module's bytes are what a slow network waits for, and the
  # programs spend their time waiting for keys.
  target_compile_options(console_numbers PUBLIC -Oz)
  target_link_options(console_numbers PUBLIC -fexceptions)

  # One module holds both programs: one download, the console code once.
  add_executable(programs ${CMAKE_SOURCE_DIR}/web/programs.cpp)
  target_link_libraries(programs PRIVATE arith_program eisentest_program console_host)
  set_target_properties(programs PROPERTIES SUFFIX ".js")
  # Asyncify lets the key wait suspend the program and return to the browser's event
  # loop; a worker would need SharedArrayBuffer, which a plain static server cannot enable.
  target_link_options(programs PRIVATE
    -Oz
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    -sMODULARIZE=1
    -sEXPORT_ES6=1
    -sEXPORT_NAME=createPrograms
    -sENVIRONMENT=web
    -sFILESYSTEM=0
    "-sEXPORTED_FUNCTIONS=['_run_program']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall']")
endif()
