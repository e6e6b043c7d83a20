# Runs one libFuzzer target for a bounded number of runs over a scratch copy of its corpus.
# LIMITS are the target's memory limits (dx_add_fuzzer's LIMITS), after the default timeout, which they may
# raise.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE " " ";" corpus "${CORPUS}")
string(REPLACE " " ";" limits "${LIMITS}")
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=60 -timeout=10 ${limits} -print_final_stats=1 ${WORK} ${corpus}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed with ${rc}")
endif()
