# Test of the build: a library of the enemy layer that calls the level's bolum_bitti through
# a declaration of its own is refused by the call check, which names the call; the game's
# own libraries pass the same check.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_upward_call
  RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the probe library did not build")
endif()
execute_process(COMMAND sh ${CHECK} ${NM} ${LAYERS} RESULT_VARIABLE clean ERROR_VARIABLE clean_err)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "the game's own libraries fail the check:\n${clean_err}")
endif()
execute_process(COMMAND sh ${CHECK} ${NM} ${LAYERS} ${PROBE} RESULT_VARIABLE refused ERROR_VARIABLE err)
if(refused EQUAL 0)
  message(FATAL_ERROR "the call check let an upward call through")
endif()
if(NOT err MATCHES "layer_probe_upward_call calls bolum_bitti\\(\\) of brimholt_level")
  message(FATAL_ERROR "the check failed without naming the call:\n${err}")
endif()
message(STATUS "refused as it should be:\n${err}")
