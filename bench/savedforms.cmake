# Opening and saving the sample saved forms through a form map of 2,000 rows: milliseconds per step.
dx_add_bench(bench_savedforms SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_savedforms.cpp LIBS dx_formdata Qt6::Gui)
target_compile_definitions(bench_savedforms PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
add_dependencies(bench_savedforms sample_data)
