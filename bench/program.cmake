# Start-up of the program (its own start, through the test driver dxprogram, which ends it at the first
# paint) beside a bare Qt Widgets window.
include(${PROJECT_SOURCE_DIR}/tests/app/startup/dxprogram.cmake)
dx_add_bench(bench_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_program.cpp LIBS Qt6::Widgets)
add_dependencies(bench_program dxprogram)
