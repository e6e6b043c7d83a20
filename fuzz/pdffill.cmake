# Both PDF filling routines take any bytes as the input PDF and as the field lines.
dx_add_fuzzer(fuzz_pdffill
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdffill.cpp
  LIBS dx_pdfoutput dx_fieldpress
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfstamp
  RUNS 3000)
