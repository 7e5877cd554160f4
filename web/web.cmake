# The browser build's page, assets and link (included by CMakeLists.txt under emscripten).
# Output: the site in www/ of the build directory (web/stage.py: index.html, sw.js and every
# other file named by its content); any static file server can serve it.
if(NOT BRIMHOLT_NATIVE_ASSETS)
  message(FATAL_ERROR "BRIMHOLT_NATIVE_ASSETS: the native build's assets directory (make web sets it)")
endif()

# Tunables of the download, one line each.
set(BRIMHOLT_WEB_MUSIC_QUALITY 1)  # oggenc -q for the music (about 80 kbit/s stereo)

# ---- assets: the native build's, with fonts cut down and the music encoded again -------------
set(WEB_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(WEB_VILLAGES ${CMAKE_BINARY_DIR}/villages)  # each village's background and music, fetched later
file(GLOB TEXT_TABLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/stringler/*.cpp)
add_custom_command(
  OUTPUT ${WEB_ASSETS}/.packed
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_ASSETS} ${WEB_VILLAGES}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/pack_assets.py ${BRIMHOLT_NATIVE_ASSETS} ${WEB_ASSETS}
          ${CMAKE_SOURCE_DIR}/src/stringler ${BRIMHOLT_WEB_MUSIC_QUALITY} ${WEB_VILLAGES}
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_ASSETS}/.packed
  DEPENDS ${BRIMHOLT_NATIVE_ASSETS}/.generated ${BRIMHOLT_NATIVE_ASSETS}/.copied
          ${CMAKE_SOURCE_DIR}/web/pack_assets.py ${TEXT_TABLE_SOURCES}
  COMMENT "Packing the assets for the browser"
  VERBATIM)
add_custom_target(web_assets ALL DEPENDS ${WEB_ASSETS}/.packed)

# ---- the page's icons: the game's own badge, painted by the asset generator ------------------
set(WEB_ICONS)
foreach(size 32 192 512)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${BRIMHOLT_NATIVE_ASSETS}/icons/brimholt-${size}.png ${CMAKE_BINARY_DIR}/icon-${size}.png
    DEPENDS ${BRIMHOLT_NATIVE_ASSETS}/.generated
    VERBATIM)
  list(APPEND WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()

# ---- the program ---------------------------------------------------------------------------
# The JS helpers SDL's own port would bring along (one name a line: `$` does not survive a
# command line through CMake).
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.txt "$autoResumeAudioContext\n$dynCall\n")
add_dependencies(brimholt web_assets)
set_target_properties(brimholt PROPERTIES SUFFIX ".js")
target_link_options(brimholt PRIVATE
  -O2
  -sUSE_SDL=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[FS]
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.txt"
  -lidbfs.js
  --preload-file ${WEB_ASSETS}@/assets
  --exclude-file ${WEB_ASSETS}/.packed
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)
set_property(TARGET brimholt APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${WEB_ASSETS}/.packed)

# ---- the site: every file named by its content (web/stage.py) --------------------------------
set(WEB_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.css
    ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/stage.py)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/www/index.html
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/stage.py ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/web
          ${CMAKE_BINARY_DIR}/www
  DEPENDS brimholt ${WEB_ICONS} ${WEB_PAGE_SOURCES} ${WEB_ASSETS}/.packed
  COMMENT "Laying out the site in www/"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/www/index.html)
