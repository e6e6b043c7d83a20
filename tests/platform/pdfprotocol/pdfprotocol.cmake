# The frames both sides of a PDF job speak, and the bounds of what an answer may hold for a job's limits.
dx_add_test(dx_pdfprotocol_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessageTest.cpp
  LIBS dx_pdfprotocol dx_pdfform)
