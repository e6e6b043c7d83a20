# The long crash run: a driver killed 1,000 times while it writes a table, then the counts printed.
include(${PROJECT_SOURCE_DIR}/tests/crash/crash.cmake)
dx_add_crash_driver(bench_crash_driver)
set_target_properties(bench_crash_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
dx_add_crash_runner(bench_crash_runner)
dx_add_bench(bench_table_crash SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_table_crash.cpp LIBS bench_crash_runner)
add_dependencies(bench_table_crash bench_crash_driver)
target_compile_definitions(bench_table_crash PRIVATE
  DX_CRASH_DRIVER="$<TARGET_FILE:bench_crash_driver>"
  DX_CRASH_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/tests/crash/check_tables.py")
