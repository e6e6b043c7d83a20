# The automation interface of a running program: a soak of calls, and a member timed against Ping.
dx_add_bench(bench_automation SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_automation.cpp LIBS Qt6::DBus)
add_dependencies(bench_automation dextrel)
