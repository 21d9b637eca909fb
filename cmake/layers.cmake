# forbid_includes(TARGET HEADER...): while TARGET's own sources compile, each HEADER
# (a path in the source tree) is found first as a stub that stops the build. A layer
# forbids the headers of the layers above it, so an include upward fails to compile
# instead of only looking out of place.
function(forbid_includes target)
  set(stubs ${CMAKE_BINARY_DIR}/forbidden-includes/${target})
  foreach(header ${ARGN})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${header})
    file(CONFIGURE OUTPUT ${stubs}/${name}
         CONTENT "#error \"${name} lies in a layer above ${target}, which may not include it\"\n")
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${stubs})
endfunction()
