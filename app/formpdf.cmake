# dx_formpdf: the form written as a PDF (drawn, or filled into its flattened PDF with the stamp) and the
# developer aid that adds a text field over each form field of a PDF.
add_library(dx_formpdf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FormPDF.h ${CMAKE_CURRENT_LIST_DIR}/FormPDF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddPDFFields.h ${CMAKE_CURRENT_LIST_DIR}/AddPDFFields.cpp)
target_include_directories(dx_formpdf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_formpdf PUBLIC dx_pdfint dx_output dx_pdfform dx_common_ui Qt6::Widgets)
