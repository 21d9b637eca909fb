# The tests of what a user installs: the man pages, the install layout, the Debian package.
set(PACKAGING_TESTS ${CMAKE_SOURCE_DIR}/tests/packaging)
add_test(NAME screens_match_committed
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:screen_svg> -DCOMMITTED=${CMAKE_SOURCE_DIR}/docs/screens
                 -DOUT=${CMAKE_BINARY_DIR}/screens-now -P ${PACKAGING_TESTS}/compare_screens.cmake)
add_test(NAME command_line
         COMMAND ${Python3_EXECUTABLE} ${PACKAGING_TESTS}/check_command_line.py $<TARGET_FILE_DIR:arith> ${PROJECT_VERSION})
add_test(NAME windows_guide
         COMMAND ${Python3_EXECUTABLE} ${PACKAGING_TESTS}/check_windows_guide.py ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
                 ${CMAKE_SOURCE_DIR}/console/hosts/windows/windows_host.hpp)
add_test(NAME install_layout
         COMMAND bash ${PACKAGING_TESTS}/check_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
find_program(GROFF_PROGRAM groff)
if(GROFF_PROGRAM)
  add_test(NAME man_pages_render_cleanly
           COMMAND bash ${PACKAGING_TESTS}/check_man_pages.sh ${GROFF_PROGRAM} ${CMAKE_SOURCE_DIR}/man
                   ${PROJECT_VERSION})
endif()
add_test(NAME debian_package
         COMMAND bash ${PACKAGING_TESTS}/check_debian_package.sh ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
                 ${CMAKE_SOURCE_DIR} ${CMAKE_CXX_COMPILER} ${CMAKE_BINARY_DIR}/debian-package ${PROJECT_VERSION})
set_tests_properties(debian_package PROPERTIES LABELS package TIMEOUT 300 SKIP_RETURN_CODE 77
                     FIXTURES_SETUP debian_package_built)
# lintian sees fortified code by glibc's checked calls; clang with libc++ inlines every
# call they would guard, so the tag's heuristic cannot tell there (the shipped packages
# are gcc's).
set(lintian_unsure)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(lintian_unsure --suppress-tags=hardening-no-fortify-functions)
endif()
add_test(NAME debian_package_lintian
         COMMAND bash ${PACKAGING_TESTS}/check_lintian.sh ${CMAKE_BINARY_DIR}/debian-package ${lintian_unsure})
set_tests_properties(debian_package_lintian PROPERTIES LABELS package TIMEOUT 300 SKIP_RETURN_CODE 77
                     FIXTURES_REQUIRED debian_package_built)
