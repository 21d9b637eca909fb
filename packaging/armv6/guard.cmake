# Included before packaging/install.cmake: it names the preinst that include(CPack) packs.
# Debian's armhf is ARMv7, but Raspberry Pi OS gives the same name to its ARMv6 boards
# (Raspberry Pi 1 and Zero), where the C library's first instructions would trap. There
# the package refuses to install, and each program enters through a guard of ARMv6-safe
# instructions that says so in one line.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  enable_language(ASM)
  set(ARMV6_REFUSAL "aritmetica: this processor is older than ARMv7 (a Raspberry Pi 1 or Zero) and cannot run these programs; open the page aritmetica-${PROJECT_VERSION}.html in a browser instead")
  set(ARMV6_DIR ${CMAKE_BINARY_DIR}/armv6)
  file(WRITE ${ARMV6_DIR}/refusal.txt "${ARMV6_REFUSAL}\n")
  configure_file(packaging/armv6/guard.S.in ${ARMV6_DIR}/guard.S @ONLY)
  configure_file(packaging/armv6/preinst.in ${ARMV6_DIR}/preinst @ONLY)
  foreach(program arith eisentest)
    target_sources(${program} PRIVATE ${ARMV6_DIR}/guard.S)
    target_link_options(${program} PRIVATE -Wl,-e,armv6_guard)
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${ARMV6_DIR}/preinst)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
