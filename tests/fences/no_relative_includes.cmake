# The stubs stand where a header is looked up by its path from the top of the tree; an
# include that climbs out of its own folder ("../") or names an absolute path would step
# around them. No source of the layers or the programs may have one.
#   cmake -DSOURCE_DIR=... -P no_relative_includes.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/console/*.cpp ${SOURCE_DIR}/console/*.hpp
     ${SOURCE_DIR}/arith/*.cpp ${SOURCE_DIR}/arith/*.hpp ${SOURCE_DIR}/eisentest/*.cpp ${SOURCE_DIR}/eisentest/*.hpp)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](/|[^\">]*\\.\\./)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that step around the fences (name the header from the top of the tree):${found}")
endif()
list(LENGTH sources count)
message(STATUS "no relative or absolute include in ${count} files")
