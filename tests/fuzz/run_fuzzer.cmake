# cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DARTIFACTS=... -DSECONDS=...
#       [-DDICTIONARY=-dict=...] -P run_fuzzer.cmake
# Runs one fuzz target for SECONDS over a fresh copy of its seed corpus and
# fails when it finds an input that breaks a property.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${ARTIFACTS})
file(COPY ${SEEDS}/ DESTINATION ${WORK})
execute_process(
  COMMAND ${FUZZER} ${WORK} -max_total_time=${SECONDS} -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix=${ARTIFACTS}/ ${DICTIONARY}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${ARTIFACTS}")
endif()
