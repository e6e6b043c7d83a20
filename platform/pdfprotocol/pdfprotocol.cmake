# dx_pdfprotocol: what the caller's PDF layer and the program that does its PDF work say to each other
# (no Qt, no qpdf). The program compiles the same sources itself, without sanitizers
# (dx_pdfprotocol_sources); Fieldpress links the library through the layer, so it is position-independent.
set(dx_pdfprotocol_sources
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobProgram.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessage.h ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessage.cpp)
add_library(dx_pdfprotocol STATIC ${dx_pdfprotocol_sources})
target_include_directories(dx_pdfprotocol PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(dx_pdfprotocol PROPERTIES POSITION_INDEPENDENT_CODE ON)
