# The libraries of the browser build: the SDL family that scripts/web-libs builds from
# Debian's sources into BRIMHOLT_WEB_PREFIX, under the names the native build gets from
# pkg-config, so the game's targets link the same way in both builds. Linked by full path:
# emcc would map -lSDL2_mixer and friends to its own ports, which download.
if(NOT BRIMHOLT_WEB_PREFIX)
  message(FATAL_ERROR "BRIMHOLT_WEB_PREFIX: the prefix scripts/web-libs built (make web sets it)")
endif()
set(_p ${BRIMHOLT_WEB_PREFIX})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2;${_p}/include"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libSDL2_ttf.a;${_p}/lib/libSDL2_image.a;${_p}/lib/libSDL2_mixer.a;${_p}/lib/libSDL2.a;${_p}/lib/libfreetype.a;${_p}/lib/libpng16.a;${_p}/lib/libjpeg.a;${_p}/lib/libz.a")
add_library(PkgConfig::VORBIS INTERFACE IMPORTED)
set_target_properties(PkgConfig::VORBIS PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libvorbisfile.a;${_p}/lib/libvorbisenc.a;${_p}/lib/libvorbis.a;${_p}/lib/libogg.a")

# nlohmann-json is headers only: Debian's copy, seen through a directory of its own so the
# rest of /usr/include stays out of the cross build.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/json-include")

# No threads in the browser (libraries and page are built without them): the engine
# decodes on the game thread, spread over frames.
add_compile_definitions(BRIMHOLT_NO_THREADS=1)
add_compile_options(-fexceptions -sUSE_SDL=0)
# EM_ASM blocks are JavaScript: its $0 and an empty argument list are not C++ faults.
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
add_link_options(-fexceptions)

# pkg-config sees only the browser's libraries: an optional native library looked up by
# pkg_check_modules (X11, ...) is then simply not found.
set(ENV{PKG_CONFIG_LIBDIR} "${_p}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig QUIET)
