# dx_pdfform: the PDF-form layer over qpdf (no Qt), linked into the program and into libfieldpress.
add_library(dx_pdfform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormMembers.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormBudget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormAppearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormFlatten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormAdd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormMessages.h)
target_include_directories(dx_pdfform PUBLIC ${PROJECT_SOURCE_DIR})
find_package(ZLIB REQUIRED)
target_link_libraries(dx_pdfform PUBLIC qpdf::libqpdf PRIVATE ZLIB::ZLIB)
# The shared library links this archive, so it is position-independent whatever the global default.
# qpdf 11.3's JSON.hh does not compile as C++20 with clang 14 (a vector of an incomplete type), so the
# only sources that include qpdf's headers are built as C++17; PdfForm.h itself shows no qpdf type.
set_target_properties(dx_pdfform PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_STANDARD 17)
target_compile_definitions(dx_pdfform PUBLIC POINTERHOLDER_TRANSITION=4)
