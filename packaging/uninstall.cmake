# `make uninstall` (cmake -DBRIMHOLT_BUILD_DIR=DIR -P packaging/uninstall.cmake): removes
# every file and link the last `make install` from that build put in place (its
# install_manifest.txt, the font links included), then the folders that install made
# (install_dirs.txt) when they are empty, deepest first. Folders that were there before, or
# that hold anything else, stay.
set(manifest "${BRIMHOLT_BUILD_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "uninstall: nothing installed from ${BRIMHOLT_BUILD_DIR} (no install_manifest.txt)")
endif()
file(STRINGS "${manifest}" files)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing: ${f}")
    file(REMOVE "${f}")
  endif()
endforeach()
set(record "${BRIMHOLT_BUILD_DIR}/install_dirs.txt")
if(EXISTS "${record}")
  file(STRINGS "${record}" dirs)
  # Deepest first: a path sorts after its parent, so the reverse order has children first.
  list(SORT dirs)
  list(REVERSE dirs)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
      file(GLOB inside LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
      if(NOT inside)
        message(STATUS "Removing: ${dir}/")
        file(REMOVE_RECURSE "${dir}")
      endif()
    endif()
  endforeach()
  file(REMOVE "${record}")
endif()
file(REMOVE "${manifest}")
