# dx_pdfform: the caller's PDF-form layer (no Qt, no qpdf), linked into the program and into libfieldpress.
# It never parses a PDF: it hands the file's bytes to the program dxpdfjob (../pdfdocument), asks it
# questions and has it make changes, and writes the finished bytes it gets back.
add_library(dx_pdfform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormMembers.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormPrepend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfJob.h ${CMAKE_CURRENT_LIST_DIR}/PdfJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormMessages.h)
target_include_directories(dx_pdfform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_pdfform PUBLIC dx_pdfprotocol dx_replacefile PRIVATE ${CMAKE_DL_LIBS})
# The shared library links this archive, so it is position-independent whatever the global default.
set_target_properties(dx_pdfform PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Whatever holds the layer needs the program beside it.
add_dependencies(dx_pdfform dxpdfjob)
