# The DBF engine on a table shaped like the form map: create, open with tags, read, seek.
dx_add_bench(bench_dbf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_dbf.cpp LIBS dx_dbfengine)
# The table layer's own figures (record lists) and the crash counts.
include(${CMAKE_CURRENT_LIST_DIR}/dbf_tables.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/dbf_crash.cmake)
