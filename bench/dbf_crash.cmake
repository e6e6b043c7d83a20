# The long crash run: a driver killed 1,000 times while it writes a table and saves files, then the
# counts printed.
include(${PROJECT_SOURCE_DIR}/tests/crash/crash.cmake)
dx_add_bench(bench_table_crash SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_table_crash.cpp)
dx_use_crash_runner(bench_table_crash bench ${CMAKE_BINARY_DIR}/bench)
