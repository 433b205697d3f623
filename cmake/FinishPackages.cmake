# SPDX-License-Identifier: MIT
# Run by cpack once it has made the packages: each is packed again by
# dpkg-deb, as Debian's own packages are, so that one build gives the same
# bytes whoever makes it. dpkg-deb sorts the members, gives every time stamp
# as SOURCE_DATE_EPOCH (set from the changelog before cpack packs) and root
# as owner, and compresses in one thread; the modes are made Debian's
# (0755 directories and programs, 0644 data) whatever the builder's umask.
#
# The debug package is also put in the form of Debian's debug packages: its
# checksums name the files by their path in the package (not in the build
# folder), the detached debugging information is data, and its
# documentation is the program package's, through a link, as it comes from
# the same source (which its control file now says) and depends on it.
set(VIBRELO_DIR_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(VIBRELO_DATA_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/([^/_]+)_[^/]*\\.d?deb$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)

  if(name MATCHES "^(.+)-dbgsym$")
    set(program_package ${CMAKE_MATCH_1})
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${program_package} ${tree}/usr/share/doc/${name} SYMBOLIC)
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: ${program_package}\n" control "${control}")
    string(STRIP "${control}" control)
    file(WRITE ${tree}/DEBIAN/control "${control}\n")
    file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/lib/debug/*)
    list(SORT debug_files)
    set(sums "")
    foreach(debug_file IN LISTS debug_files)
      file(CHMOD ${tree}/${debug_file} PERMISSIONS ${VIBRELO_DATA_MODE})
      file(MD5 ${tree}/${debug_file} sum)
      string(APPEND sums "${sum}  ${debug_file}\n")
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  foreach(entry IN LISTS entries ITEMS ${tree})
    if(IS_SYMLINK ${entry})
      continue()
    elseif(IS_DIRECTORY ${entry})
      file(CHMOD ${entry} PERMISSIONS ${VIBRELO_DIR_MODE})
    else()
      # A file that anyone may run (the program, under the umask's bits) stays runnable.
      execute_process(COMMAND test -x ${entry} RESULT_VARIABLE not_runnable)
      if(not_runnable EQUAL 0 AND NOT entry MATCHES "/usr/lib/debug/")
        file(CHMOD ${entry} PERMISSIONS ${VIBRELO_DIR_MODE})
      else()
        file(CHMOD ${entry} PERMISSIONS ${VIBRELO_DATA_MODE})
      endif()
    endif()
  endforeach()

  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --threads-max=1 --build ${tree} ${package} OUTPUT_QUIET
                          COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
