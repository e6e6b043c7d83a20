dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfFormScaleTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)
