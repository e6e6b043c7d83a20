# Runs one libFuzzer target for a bounded number of runs over a scratch copy of its corpus.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE " " ";" corpus "${CORPUS}")
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=60 -rss_limit_mb=4096 -timeout=10 -print_final_stats=1 ${WORK} ${corpus}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed with ${rc}")
endif()
