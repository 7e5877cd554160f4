# Run by `cmake --install`: links font_display.otf, font_system.ttf and font_bold.otf in the
# installed resource directory to the font files the build used (BRIMHOLT_FONT_LINKS, name=path
# pairs, and BRIMHOLT_DATADIR are set just before). A font under the prefix is linked by a
# relative path (the Debian package: /usr/share/games/brimholt -> ../../fonts/...), any other by its
# absolute path, so the installed tree can be moved.
set(dir "${CMAKE_INSTALL_PREFIX}/${BRIMHOLT_DATADIR}")
foreach(entry IN LISTS BRIMHOLT_FONT_LINKS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 target)
  string(FIND "${target}" "${CMAKE_INSTALL_PREFIX}/" at)
  if(at EQUAL 0 AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/")
    file(RELATIVE_PATH target "${dir}" "${target}")
  endif()
  set(link "$ENV{DESTDIR}${dir}/${name}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${dir}")
  file(REMOVE "${link}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")  # for `make uninstall`
  message(STATUS "Installing: ${link} -> ${target}")
endforeach()
