# The PDF-form layer's stamps and new text fields take any bytes as the flattened PDF of a form.
# corpus/pdfstamp holds damaged PDFs written by tests/pdffill's make_form_fixture (kinds of DamagedPdfs.h, and
# the shapes of LargeForms.h at a small size: many-fonts, many-widgets, shared-appearance)
# and the inputs the fuzzers found from them ("found-...").
dx_add_fuzzer(fuzz_pdfstamp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfstamp.cpp
  LIBS dx_pdfform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfstamp
  RUNS 3000
  # Every PDF is read, changed and written by qpdf in the program that does the PDF work (dxpdfjob,
  # built beside the target), within 150 MB for inputs under a megabyte; this process holds at most the
  # finished file's bytes, so an allocation beyond that limit here means a fault of ours.
  # A PDF refused by the processor limit costs 2 s each time it is opened (twice an input), and up to three
  # times that by the wall clock on a busy machine.
  DEPENDS dxpdfjob
  LIMITS -rss_limit_mb=2048 -malloc_limit_mb=150 -timeout=30)
