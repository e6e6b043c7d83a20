# Painting form pages: milliseconds per page at 96 dpi for each sample form and a dense made-up page.
dx_add_bench(bench_forms SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_forms.cpp LIBS dx_forms Qt6::Gui)
target_compile_definitions(bench_forms PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
