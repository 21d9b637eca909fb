# Run by cpack on the packages it made (CPACK_POST_BUILD_SCRIPTS).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND "${CPACK_ARITH_PYTHON}" "${CPACK_ARITH_SOURCE_DIR}/packaging/debian/member_modes.py" "${package}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
