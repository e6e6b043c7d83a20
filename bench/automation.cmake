# The automation interface of a running program (its own start, through the test driver dxprogram, which
# logs its boxes): a soak of calls, and a member timed against Ping.
include(${PROJECT_SOURCE_DIR}/tests/app/startup/dxprogram.cmake)
dx_add_bench(bench_automation SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_automation.cpp LIBS Qt6::DBus)
add_dependencies(bench_automation dxprogram)
