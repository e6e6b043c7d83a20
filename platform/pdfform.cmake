# dx_pdfform: the PDF-form layer over qpdf (no Qt), linked into the program and into libfieldpress.
set(dx_pdfform_sources
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormMembers.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormBudget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormCheck.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormAppearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormFlatten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormAdd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormMessages.h)
find_package(ZLIB REQUIRED)
function(dx_pdfform_library name qpdf)
  add_library(${name} STATIC ${dx_pdfform_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${qpdf} PRIVATE ZLIB::ZLIB ${CMAKE_DL_LIBS})
  # The shared library links this archive, so it is position-independent whatever the global default.
  # qpdf 11.3's JSON.hh does not compile as C++20 with clang 14 (a vector of an incomplete type), so the
  # only sources that include qpdf's headers are built as C++17; PdfForm.h itself shows no qpdf type.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_STANDARD 17)
  target_compile_definitions(${name} PUBLIC POINTERHOLDER_TRANSITION=4)
endfunction()
dx_pdfform_library(dx_pdfform qpdf::libqpdf)

# dxpdfcheck: qpdf does with a file what the layer will do, in a process of its own under limits, before
# the layer reads it (PdfFormCheck.h). It is built from the layer's own sources, a second time and without
# sanitizers, and it lies beside every module that holds the layer, where the layer looks for it: the
# program and libfieldpress in bin, the test programs in testbin, the benchmarks in bench.
# It starts for every file read, so qpdf, its jpeg and zlib and the C++ library are linked in from their
# archives: loading and relocating them costs more than a small form's whole check.
include(${PROJECT_SOURCE_DIR}/cmake/DxWithoutSanitizers.cmake)
find_library(DX_QPDF_ARCHIVE libqpdf.a REQUIRED)
find_library(DX_JPEG_ARCHIVE libjpeg.a REQUIRED)
find_library(DX_ZLIB_ARCHIVE libz.a REQUIRED)
find_library(DX_GNUTLS gnutls REQUIRED)
dx_pdfform_library(dx_pdfform_plain "${DX_QPDF_ARCHIVE};${DX_JPEG_ARCHIVE};${DX_ZLIB_ARCHIVE};${DX_GNUTLS}")
dx_without_sanitizers(dx_pdfform_plain)
add_executable(dxpdfcheck ${CMAKE_CURRENT_LIST_DIR}/PdfCheckMain.cpp)
target_link_libraries(dxpdfcheck PRIVATE dx_pdfform_plain)
target_link_options(dxpdfcheck PRIVATE -static-libstdc++ -static-libgcc)
set_target_properties(dxpdfcheck PROPERTIES CXX_STANDARD 17)
dx_without_sanitizers(dxpdfcheck)
set(dx_check_beside)
if(DX_BUILD_TESTS OR DX_FUZZ)
  list(APPEND dx_check_beside testbin)
endif()
if(DX_BUILD_BENCH)
  list(APPEND dx_check_beside bench)
endif()
foreach(folder IN LISTS dx_check_beside)
  add_custom_command(TARGET dxpdfcheck POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:dxpdfcheck> ${CMAKE_BINARY_DIR}/${folder}/)
endforeach()
add_dependencies(dx_pdfform dxpdfcheck)
