dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfFormScaleTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)

# PrependPages: what the joined file keeps, and which file a refusal names.
target_sources(dx_pdfform_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PdfFormPrependTest.cpp)

