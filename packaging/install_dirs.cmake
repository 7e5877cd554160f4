# Run by `cmake --install` before anything is put in place: records in BRIMHOLT_DIRS_RECORD
# (install_dirs.txt in the build) every folder this install is about to make (those of
# BRIMHOLT_INSTALL_DIRS, relative to the prefix, and their missing parents, the prefix
# included; under DESTDIR, none above it), so `make uninstall`
# removes the empty folders the install made and no others. Folders an earlier install
# recorded stay recorded while they exist.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made "")
if(EXISTS "${BRIMHOLT_DIRS_RECORD}")
  file(STRINGS "${BRIMHOLT_DIRS_RECORD}" earlier)
  foreach(dir IN LISTS earlier)
    if(IS_DIRECTORY "${dir}")
      list(APPEND made "${dir}")
    endif()
  endforeach()
endif()
foreach(rel IN LISTS BRIMHOLT_INSTALL_DIRS)
  string(CONFIGURE "${rel}" rel)  # ${BRIMHOLT_BINDIR}, chosen just before
  # Up from the folder until one exists: the prefix too when the install makes it.
  set(dir "${root}/${rel}")
  while(NOT EXISTS "${dir}" AND NOT dir STREQUAL "$ENV{DESTDIR}" AND NOT dir STREQUAL "/")
    list(APPEND made "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
string(REPLACE ";" "\n" text "${made}")
file(WRITE "${BRIMHOLT_DIRS_RECORD}" "${text}\n")
