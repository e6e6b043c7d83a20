# dxformpdf: makes the fillable and the blank PDF of a flattened-PDF sample form at build time (never
# installed), through the program's PDF output.
add_executable(dxformpdf ${CMAKE_CURRENT_LIST_DIR}/dxformpdf/main.cpp)
target_link_libraries(dxformpdf PRIVATE dx_pdfoutput)
