# Runs one libFuzzer target for a bounded number of runs over a scratch copy of its corpus.
# DX_FUZZ_LIMITS in the test's environment replaces the memory limits for a target that keeps its
# memory smaller, so that a regression that makes it grow fails the run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE " " ";" corpus "${CORPUS}")
set(limits -rss_limit_mb=4096)
if(DEFINED ENV{DX_FUZZ_LIMITS})
  separate_arguments(limits UNIX_COMMAND "$ENV{DX_FUZZ_LIMITS}")
endif()
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=60 ${limits} -timeout=10 -print_final_stats=1 ${WORK} ${corpus}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed with ${rc}")
endif()
