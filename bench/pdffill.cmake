# The program's PDF filling routine against pdftk and a qpdf rewrite of the same generated form; the large
# forms of tests/pdffill/LargeForms.h at the sizes the tests leave to it, through the PDF-form layer.
dx_add_bench(bench_pdffill
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pdffill.cpp ${PROJECT_SOURCE_DIR}/tests/pdffill/FormFixtures.cpp
    ${PROJECT_SOURCE_DIR}/tests/pdffill/LargeForms.cpp
  LIBS dx_pdfoutput dx_pdfform qpdf::libqpdf)
target_include_directories(bench_pdffill PRIVATE ${PROJECT_SOURCE_DIR}/tests/pdffill)
