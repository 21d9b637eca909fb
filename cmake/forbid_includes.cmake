# forbid_includes(TARGET WHY HEADER...): while TARGET's own sources compile, each HEADER
# (a path in the source tree) is found first as a stub that stops the build, saying WHY.
# A layer forbids the headers of the layers above it, and a program the other program's,
# so a wrong include fails to compile instead of only looking out of place.
function(forbid_includes target why)
  # Written afresh at each configure, so a fence taken away leaves no stub behind.
  string(MAKE_C_IDENTIFIER "${why}" folder)
  set(stubs ${CMAKE_BINARY_DIR}/forbidden-includes/${target}/${folder})
  file(REMOVE_RECURSE ${stubs})
  foreach(header ${ARGN})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${header})
    file(CONFIGURE OUTPUT ${stubs}/${name}
         CONTENT "#error \"${target} may not include ${name}, which ${why}\"\n")
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${stubs})
endfunction()
