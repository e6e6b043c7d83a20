# The DBF engine reads tables, memo files and production indexes: any bytes must be refused cleanly.
dx_add_fuzzer(fuzz_dbf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_dbf.cpp
  LIBS dx_dbfengine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/dbf
  RUNS 20000)
