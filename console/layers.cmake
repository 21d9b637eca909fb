# The console's layers, one library per folder, each seeing only its own headers and
# those below it: numbers <- core <- render <- hosts. An include upward stops the build.
include(${CMAKE_SOURCE_DIR}/cmake/forbid_includes.cmake)
set(LAYER_ABOVE "lies in a layer above it")
set(CONSOLE_DIR ${CMAKE_SOURCE_DIR}/console)
file(GLOB CORE_HEADERS CONFIGURE_DEPENDS ${CONSOLE_DIR}/core/*.hpp)
file(GLOB RENDER_HEADERS CONFIGURE_DEPENDS ${CONSOLE_DIR}/render/*.hpp)
file(GLOB_RECURSE HOST_HEADERS CONFIGURE_DEPENDS ${CONSOLE_DIR}/hosts/*.hpp)

# numbers/: the working value, the stores, the number format and reader, the error stop.
file(GLOB NUMBERS_SOURCES CONFIGURE_DEPENDS ${CONSOLE_DIR}/numbers/*.cpp)
add_library(console_numbers STATIC ${NUMBERS_SOURCES})
target_include_directories(console_numbers PUBLIC ${CMAKE_SOURCE_DIR})
forbid_includes(console_numbers "${LAYER_ABOVE}" ${CORE_HEADERS} ${RENDER_HEADERS} ${HOST_HEADERS})
# A C++ library older than the compiler may lack <source_location> or std::bit_cast
# (clang 14 with libstdc++ 12, Debian's Emscripten): compat/ stands in for them, each
# header stepping aside where the real one works.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <bit>
#include <source_location>
int main() { return static_cast<int>(std::source_location::current().line()) + std::bit_cast<int>(0.0f); }"
                          ARITH_HAS_CXX20_LIBRARY)
if(NOT ARITH_HAS_CXX20_LIBRARY)
  target_include_directories(console_numbers SYSTEM BEFORE PUBLIC ${CONSOLE_DIR}/compat)
endif()

# core/: the Console, the screen, the Host seam, the scripted host, the session.
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS ${CONSOLE_DIR}/core/*.cpp)
add_library(console_core STATIC ${CORE_SOURCES})
target_link_libraries(console_core PUBLIC console_numbers)
forbid_includes(console_core "${LAYER_ABOVE}" ${RENDER_HEADERS} ${HOST_HEADERS})

# render/: pure code from screens to bytes and from bytes to keys: the renderer, its
# cursor moves, cp437, the key decoder.
file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS ${CONSOLE_DIR}/render/*.cpp)
add_library(console_render STATIC ${RENDER_SOURCES})
target_link_libraries(console_render PUBLIC console_core)
forbid_includes(console_render "${LAYER_ABOVE}" ${HOST_HEADERS})

# hosts/: what every host shares (the command line, the exit steps) and the one
# platform host the target runs on.
if(EMSCRIPTEN)
  set(ARITH_HOST browser)
elseif(WIN32)
  set(ARITH_HOST windows)
  # The main thread's stack is fixed at link time: 1 MiB, four times what the start-up
  # check asks for.
  add_link_options(LINKER:--stack,1048576)
else()
  set(ARITH_HOST posix)
endif()
file(GLOB HOST_SOURCES CONFIGURE_DEPENDS ${CONSOLE_DIR}/hosts/*.cpp ${CONSOLE_DIR}/hosts/${ARITH_HOST}/*.cpp)
add_library(console_host STATIC ${HOST_SOURCES})
target_link_libraries(console_host PUBLIC console_render)
# --version tells the project's version; only this file needs it.
set_source_files_properties(${CONSOLE_DIR}/hosts/command_line.cpp PROPERTIES
                            COMPILE_DEFINITIONS PROJECT_VERSION_TEXT="${PROJECT_VERSION}")

set(CONSOLE_LIBRARIES console_numbers console_core console_render console_host)
