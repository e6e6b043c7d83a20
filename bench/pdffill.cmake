# The program's PDF filling routine against pdftk and a qpdf rewrite of the same generated form.
dx_add_bench(bench_pdffill
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pdffill.cpp ${PROJECT_SOURCE_DIR}/tests/pdffill/FormFixtures.cpp
    ${PROJECT_SOURCE_DIR}/tests/pdffill/LargeForms.cpp
  LIBS dx_pdfoutput qpdf::libqpdf)
target_include_directories(bench_pdffill PRIVATE ${PROJECT_SOURCE_DIR}/tests/pdffill)
