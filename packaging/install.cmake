# What an install puts where, and the Debian package cpack makes of it. Included after
# packaging/armv6/guard.cmake, which adds the armhf package's preinst.
include(GNUInstallDirs)
# Man pages and the changelog are installed compressed, as Debian's policy asks:
# gzip -9n, so that the archive holds no name or time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
set(COMPRESSED_DOCS)
foreach(source man/arith.1 man/eisentest.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${COMPRESSED_DIR}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${COMPRESSED_DIR}/${name}
                     COMMAND ${GZIP_PROGRAM} -9nf ${COMPRESSED_DIR}/${name}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND COMPRESSED_DOCS ${COMPRESSED_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${COMPRESSED_DOCS})

# Folders made on the way get 0755 whatever the builder's umask (0002 on many desktops),
# so that an install and a package hold the same modes, and the same bytes, everywhere.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS arith eisentest RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack's, or cmake --install --strip) drops the compiler's notes too,
# as Debian's own packages do: the .comment section is of no use to a program that runs.
if(CMAKE_OBJCOPY AND NOT WIN32)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:arith> $<TARGET_FILE_NAME:eisentest>)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
endif()
install(FILES ${COMPRESSED_DIR}/arith.1.gz ${COMPRESSED_DIR}/eisentest.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog is changelog.gz; copyright is machine-readable (DEP-5).
install(FILES README.md debian/copyright ${COMPRESSED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows the screens by relative path; keep that path valid beside it.
install(DIRECTORY docs/screens DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.svg" PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The fields said once, in debian/control, the source package's. The project has no mail
# address: Maintainer must hold one, so it names the reserved .invalid domain, which no
# mail reaches, and says so; the copyright file says it too.
file(READ ${CMAKE_SOURCE_DIR}/debian/control DEBIAN_CONTROL)
foreach(field Maintainer Section Priority)
  if(NOT DEBIAN_CONTROL MATCHES "\n${field}: ([^\n]+)")
    message(FATAL_ERROR "debian/control has no ${field} field")
  endif()
  string(TOUPPER ${field} upper)
  set(CPACK_DEBIAN_PACKAGE_${upper} "${CMAKE_MATCH_1}")
endforeach()
set(CPACK_PACKAGE_CONTACT ${CPACK_DEBIAN_PACKAGE_MAINTAINER})
if(NOT DEBIAN_CONTROL MATCHES "\nDescription: ([^\n]+)((\n [^\n]*)+)")
  message(FATAL_ERROR "debian/control has no Description field with a long description")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REPLACE "\n " "\n" CPACK_PACKAGE_DESCRIPTION "${CMAKE_MATCH_2}")
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(CMAKE_CROSSCOMPILING)
  # dpkg's name for the target; dpkg-shlibdeps cannot see the cross libraries as the
  # target's packages, so Depends comes from the command line (release/make derives it).
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  endif()
elseif(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # What the shared-library scan gives for this toolchain on Debian 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11)")
endif()
# The builder's umask reaches the package twice: in the folders cpack stages, set to
# 0755 before it packs them, and in the package's own members, set to 0644 after.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian/before_cpack.cmake)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(CPACK_ARITH_PYTHON ${Python3_EXECUTABLE})
  set(CPACK_ARITH_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian/after_cpack.cmake)
else()
  message(STATUS "No python3: a package made under a umask other than 0022 has other bytes")
endif()

include(CPack)
