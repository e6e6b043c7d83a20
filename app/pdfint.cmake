# dx_pdfint: the program's routine that fills the fields of a PDF (module PDFIntRoutines).
add_library(dx_pdfint STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PDFIntRoutines.h ${CMAKE_CURRENT_LIST_DIR}/PDFIntRoutines.cpp)
target_include_directories(dx_pdfint PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_pdfint PUBLIC dx_common dx_pdfform)
