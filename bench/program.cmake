# Start-up of the program beside a bare Qt Widgets window.
dx_add_bench(bench_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_program.cpp LIBS Qt6::Widgets)
add_dependencies(bench_program dextrel)
