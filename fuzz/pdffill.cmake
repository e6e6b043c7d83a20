# Both PDF filling routines take any bytes as the input PDF and as the field lines.
dx_add_fuzzer(fuzz_pdffill
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdffill.cpp
  LIBS dx_pdfoutput dx_fieldpress
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfstamp
  RUNS 3000
  # The layer refuses a PDF whose streams unpack beyond its limit (a few megabytes for these inputs)
  # before qpdf unpacks them: an allocation of more than 8 MB means a PDF got through.
  LIMITS -rss_limit_mb=2048 -malloc_limit_mb=8)
