dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)
