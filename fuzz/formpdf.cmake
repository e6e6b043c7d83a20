# The PDF-form layer's stamps and new text fields take any bytes as the flattened PDF of a form.
# corpus/pdfstamp holds damaged PDFs written by tests/pdffill's make_form_fixture (kinds of DamagedPdfs.h)
# and the inputs the fuzzers found from them ("found-...").
dx_add_fuzzer(fuzz_pdfstamp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfstamp.cpp
  LIBS dx_pdfform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfstamp
  RUNS 3000
  # The layer refuses a PDF whose streams unpack beyond its limit (a few megabytes for these inputs)
  # before qpdf unpacks them: an allocation of more than 8 MB means a PDF got through.
  LIMITS -rss_limit_mb=2048 -malloc_limit_mb=8)
