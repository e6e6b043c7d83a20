# Writing the sample forms as PDF, timed against qpdf --linearize rewriting the results.
dx_add_bench(bench_output SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_output.cpp LIBS dx_output)
target_compile_definitions(bench_output PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
add_dependencies(bench_output sample_forms)
