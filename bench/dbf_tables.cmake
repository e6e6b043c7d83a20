# Figures for the table layer: a form-map-shaped table opened and loaded into records, and seeks by key.
dx_add_bench(bench_dbf_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_dbf_tables.cpp LIBS dx_dbf)
