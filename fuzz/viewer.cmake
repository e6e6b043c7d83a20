# The viewer's per-form settings read from any "config.ini".
dx_add_fuzzer(fuzz_config
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_config.cpp
  LIBS dx_forms
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/config
  RUNS 20000)
