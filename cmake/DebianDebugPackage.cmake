# Run by CPack once the packages are built (CPACK_POST_BUILD_SCRIPTS). CPack's -dbgsym package lists its files in
# DEBIAN/md5sums by their absolute paths in the build tree, which dpkg --verify and debsums cannot check, and has
# no copyright or changelog. The package is unpacked, given md5sums relative to its root and, as Debian's own
# -dbgsym packages have, /usr/share/doc/<name>-dbgsym as a link to the main package's folder (the package depends
# on the main package at its exact version, which such a link needs), and packed again.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-repack")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)

  file(MAKE_DIRECTORY "${root}/usr/share/doc")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym"
       SYMBOLIC)

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
  list(SORT files)
  set(sums "")
  foreach(path IN LISTS files)
    if(NOT IS_SYMLINK "${root}/${path}")
      # Data, not programs: CPack keeps the executable bits of the binary they were split from.
      file(CHMOD "${root}/${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      file(MD5 "${root}/${path}" sum)
      string(APPEND sums "${sum}  ${path}\n")
    endif()
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
  file(CHMOD "${root}/DEBIAN/md5sums" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  # xz at its fastest level: a third smaller than CPack's gzip, in seconds rather than the minutes the default
  # level takes over a hundred megabytes of debug information.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -z1 --build "${root}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
