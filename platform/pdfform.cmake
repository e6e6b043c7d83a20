# dx_pdfform: the PDF-form layer (no Qt), linked into the program and into libfieldpress: the caller's
# side, which never parses a PDF, and the program dxpdfjob, which does the PDF work over qpdf under limits.
set(dx_pdfform_sources
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormMembers.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaceFile.h ${CMAKE_CURRENT_LIST_DIR}/ReplaceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormPrepend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfJob.h ${CMAKE_CURRENT_LIST_DIR}/PdfJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessage.h ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.h ${CMAKE_CURRENT_LIST_DIR}/PdfFormLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfFormMessages.h)
add_library(dx_pdfform STATIC ${dx_pdfform_sources})
target_include_directories(dx_pdfform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_pdfform PRIVATE ${CMAKE_DL_LIBS})
# The shared library links this archive, so it is position-independent whatever the global default.
set_target_properties(dx_pdfform PROPERTIES POSITION_INDEPENDENT_CODE ON)

# dxpdfjob: qpdf does the whole PDF work of a PdfForm in a process of its own under limits (PdfJob.h).
# Built without sanitizers, and it lies beside every module that holds the layer, where the layer looks
# for it: the program and libfieldpress in bin, the test programs in testbin, the benchmarks in bench.
# It starts for every file read, so qpdf, its jpeg and zlib and the C++ library are linked in from their
# archives: loading and relocating them costs more than a small form's whole job.
# qpdf 11.3's JSON.hh does not compile as C++20 with clang 14 (a vector of an incomplete type), so the only
# sources that include qpdf's headers are built as C++17; PdfForm.h itself shows no qpdf type.
include(${PROJECT_SOURCE_DIR}/cmake/DxWithoutSanitizers.cmake)
find_package(ZLIB REQUIRED)
find_library(DX_QPDF_ARCHIVE libqpdf.a REQUIRED)
find_library(DX_JPEG_ARCHIVE libjpeg.a REQUIRED)
find_library(DX_ZLIB_ARCHIVE libz.a REQUIRED)
find_library(DX_GNUTLS gnutls REQUIRED)
find_library(DX_SECCOMP_ARCHIVE libseccomp.a REQUIRED)
# What the program does with a document once it has its bytes: its request loop and the document code.
# The messages both sides speak (PdfJobMessage.cpp) come from dx_pdfform where that is linked.
set(dx_pdfdocument_sources
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobServe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocument.h ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentMembers.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentBudget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentAppearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentFlatten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentAdd.cpp)
# The program's confinement (PdfJobConfine.h), a library of its own so that the tests' probe is confined
# by the very same filter; without sanitizers, as the program.
add_library(dx_pdfjobconfine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobConfine.h ${CMAKE_CURRENT_LIST_DIR}/PdfJobConfine.cpp)
target_include_directories(dx_pdfjobconfine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_pdfjobconfine PUBLIC ${DX_SECCOMP_ARCHIVE})
dx_without_sanitizers(dx_pdfjobconfine)
add_executable(dxpdfjob
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessage.cpp
  ${dx_pdfdocument_sources})
target_include_directories(dxpdfjob PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(dxpdfjob PRIVATE POINTERHOLDER_TRANSITION=4)
target_link_libraries(dxpdfjob PRIVATE ${DX_QPDF_ARCHIVE} ${DX_JPEG_ARCHIVE} ${DX_ZLIB_ARCHIVE} ${DX_GNUTLS}
  dx_pdfjobconfine)
target_link_options(dxpdfjob PRIVATE -static-libstdc++ -static-libgcc)
set_target_properties(dxpdfjob PROPERTIES CXX_STANDARD 17)
dx_without_sanitizers(dxpdfjob)
set(dx_job_beside)
if(DX_BUILD_TESTS OR DX_FUZZ)
  list(APPEND dx_job_beside testbin)
endif()
if(DX_BUILD_BENCH)
  list(APPEND dx_job_beside bench)
endif()
foreach(folder IN LISTS dx_job_beside)
  add_custom_command(TARGET dxpdfjob POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:dxpdfjob> ${CMAKE_BINARY_DIR}/${folder}/)
endforeach()
add_dependencies(dx_pdfform dxpdfjob)

# dx_pdfdocument: the same document code and request loop built with this build's sanitizers and coverage,
# against the shared qpdf, for the tests and fuzz targets that drive it in their own process.
if(DX_BUILD_TESTS OR DX_FUZZ)
  add_library(dx_pdfdocument STATIC ${dx_pdfdocument_sources})
  target_include_directories(dx_pdfdocument PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(dx_pdfdocument PUBLIC POINTERHOLDER_TRANSITION=4)
  target_link_libraries(dx_pdfdocument PUBLIC qpdf::libqpdf ZLIB::ZLIB dx_pdfform)
  set_target_properties(dx_pdfdocument PROPERTIES CXX_STANDARD 17)
endif()
