# Run by cpack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS). The
# builder's umask masks the mode CMake gives the folders it makes (0700 under umask 0077):
# every folder of the package is 0755, so the package has the same bytes from any builder.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
