# The viewer's window: a keystroke's repaint and a page change on DX101, against painting the page.
dx_add_bench(bench_viewer SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_viewer.cpp LIBS dx_forms_widgets)
target_compile_definitions(bench_viewer PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
