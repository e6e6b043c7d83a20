# The ini reader and the text-file line reader take any bytes.
dx_add_fuzzer(fuzz_ini
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini.cpp
  LIBS dx_platform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ini
  RUNS 20000)
dx_add_fuzzer(fuzz_textfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_textfile.cpp
  LIBS dx_platform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/textfile
  RUNS 20000)
