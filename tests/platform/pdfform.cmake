dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfFormScaleTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)

# The document code and the request loop of the program that does the PDF work, in the test's own process:
# the program itself is built without the sanitizers.
dx_add_test(dx_pdfdocument_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfJobServeTest.cpp
  LIBS dx_pdfdocument dx_pdffill_readers)
