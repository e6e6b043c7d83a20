# The form window opening a saved form beside the plain viewer, and the PDF of DX101.
dx_add_bench(bench_formwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_formwindow.cpp LIBS dx_commands Qt6::Test)
target_include_directories(bench_formwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/formwindow)
add_dependencies(bench_formwindow sample_data)
