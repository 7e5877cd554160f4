# The game's layers, one static library each, lowest first. A unit sees the headers of the
# units in the layers beneath its own and nothing else (its include path holds only their
# folders), so an upward include does not build; after the libraries are built,
# cmake/layer_check.sh refuses a call into a layer above (a hand-written declaration), so an
# upward call does not build either. Units of one layer do not see each other.
#
# Each entry: the library's name, then its units (folders of src/). The README's source tree
# lists the same order.
set(BRIMHOLT_LAYERS
  "platform:platform"
  "depot:depot"
  "text_sound:stringler,sesler"
  "view:view"
  "editor:editor"
  "weather:fog,rain"
  "enemy:enemy"
  "saldirilar:saldirilar"
  "ic_gui:ic_gui"
  "aragui:aragui"
  "level:level"
  "program:main,desktop,driver,autoplay,recorder")

set(BRIMHOLT_UNIT_INCLUDE ${CMAKE_BINARY_DIR}/unit_include)

# A folder holding only `unit` (a link to src/unit), to put on an include path.
function(brimholt_unit_include_dir unit out)
  set(dir ${BRIMHOLT_UNIT_INCLUDE}/${unit})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${unit} ${dir}/${unit} SYMBOLIC)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

set(BRIMHOLT_LAYER_LIBRARIES "")  # the libraries built so far, lowest first
set(BRIMHOLT_LAYER_CHECK_ARGS "")  # RANK:NAME:FILE for layer_check.sh
set(rank 0)
foreach(layer ${BRIMHOLT_LAYERS})
  string(REPLACE ":" ";" parts ${layer})
  list(GET parts 0 name)
  list(GET parts 1 units)
  string(REPLACE "," ";" units ${units})
  set(sources "")
  set(includes "")
  foreach(unit ${units})
    file(GLOB unit_sources CONFIGURE_DEPENDS src/${unit}/*.cpp src/${unit}/*/*.cpp)
    list(APPEND sources ${unit_sources})
    brimholt_unit_include_dir(${unit} dir)
    list(APPEND includes ${dir})
  endforeach()
  set(target brimholt_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${includes})
  if(BRIMHOLT_LAYER_LIBRARIES)
    target_link_libraries(${target} PUBLIC ${BRIMHOLT_LAYER_LIBRARIES})
  endif()
  set(BRIMHOLT_RANK_${name} ${rank})
  list(APPEND BRIMHOLT_LAYER_CHECK_ARGS "${rank}:${target}:$<TARGET_FILE:${target}>")
  list(PREPEND BRIMHOLT_LAYER_LIBRARIES ${target})  # a library before those it uses
  math(EXPR rank "${rank} + 1")
endforeach()

# Everything of the game, for the program, the tests and the benchmarks.
add_library(brimholt_game INTERFACE)
target_link_libraries(brimholt_game INTERFACE brimholt_program)

# ---- the call check --------------------------------------------------------------------------
# Native builds only: it reads the libraries with the binutils' nm.
if(NOT EMSCRIPTEN)
  find_program(BRIMHOLT_NM NAMES nm REQUIRED)
  set(BRIMHOLT_LAYER_CHECK ${CMAKE_SOURCE_DIR}/cmake/layer_check.sh)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layer_check.stamp
    COMMAND sh ${BRIMHOLT_LAYER_CHECK} ${BRIMHOLT_NM} ${BRIMHOLT_LAYER_CHECK_ARGS}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_check.stamp
    DEPENDS ${BRIMHOLT_LAYER_CHECK} ${BRIMHOLT_LAYER_LIBRARIES}
    COMMENT "Checking that no layer calls a layer above it"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layer_check.stamp)
endif()

# ---- tests of the build ----------------------------------------------------------------------
# Throwaway units of the enemy layer: one including the level's header (refused: the level's
# folder is not on its include path), one including only headers beneath it (builds, so the
# refusal is the include's and nothing else's), one calling the level's outcome check through
# a declaration of its own (the call check refuses it).
function(brimholt_layer_tests)
  set(dir ${CMAKE_BINARY_DIR}/layer_probe)
  file(WRITE ${dir}/upward_include.cpp
    "// An enemy-layer file including the level above it: must not build.\n"
    "#include \"enemy/enemy.h\"\n#include \"level/level.h\"\n")
  file(WRITE ${dir}/downward_include.cpp
    "// An enemy-layer file including only what lies beneath it: builds.\n"
    "#include \"depot/depot.h\"\n#include \"enemy/enemy.h\"\n#include \"view/view.h\"\n"
    "#include \"fog/fog.h\"\n")
  file(WRITE ${dir}/upward_call.cpp
    "// An enemy-layer function calling the level's outcome check through its own declaration.\n"
    "void bolum_bitti();\nvoid layer_probe_upward_call() { bolum_bitti(); }\n")
  foreach(probe upward_include downward_include upward_call)
    add_library(layer_probe_${probe} STATIC EXCLUDE_FROM_ALL ${dir}/${probe}.cpp)
    target_link_libraries(layer_probe_${probe} PRIVATE brimholt_enemy)
  endforeach()
  add_test(NAME layers_refuse_an_upward_include
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_upward_include)
  set_tests_properties(layers_refuse_an_upward_include PROPERTIES
    PASS_REGULAR_EXPRESSION "level/level\\.h: No such file" RESOURCE_LOCK layer_probe LABELS build)
  add_test(NAME layers_build_a_downward_include
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_downward_include)
  set_tests_properties(layers_build_a_downward_include PROPERTIES RESOURCE_LOCK layer_probe LABELS build)
  add_test(NAME layers_refuse_an_upward_call
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCHECK=${BRIMHOLT_LAYER_CHECK} -DNM=${BRIMHOLT_NM}
      "-DLAYERS=${BRIMHOLT_LAYER_CHECK_ARGS}"
      "-DPROBE=${BRIMHOLT_RANK_enemy}:layer_probe_upward_call:$<TARGET_FILE:layer_probe_upward_call>"
      -P ${CMAKE_SOURCE_DIR}/cmake/layer_probe_call.cmake)
  set_tests_properties(layers_refuse_an_upward_call PROPERTIES RESOURCE_LOCK layer_probe LABELS build)
endfunction()
