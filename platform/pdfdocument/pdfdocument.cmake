# The program dxpdfjob: qpdf does the whole PDF work of a PdfForm in a process of its own, under limits and
# confined (PdfJobProgram.h). It alone reads a PDF's bytes; nothing here includes the caller's layer or Qt.
# Built without sanitizers, and it lies beside every module that holds the caller's layer, where that layer
# looks for it: the program and libfieldpress in bin, the test programs in testbin, the benchmarks in bench.
# It starts for every file read, so qpdf, its jpeg and zlib and the C++ library are linked in from their
# archives: loading and relocating them costs more than a small form's whole job.
# qpdf 11.3's JSON.hh does not compile as C++20 with clang 14 (a vector of an incomplete type), so the only
# sources that include qpdf's headers are built as C++17.
include(${PROJECT_SOURCE_DIR}/cmake/DxWithoutSanitizers.cmake)
find_package(ZLIB REQUIRED)
find_library(DX_QPDF_ARCHIVE libqpdf.a REQUIRED)
find_library(DX_JPEG_ARCHIVE libjpeg.a REQUIRED)
find_library(DX_ZLIB_ARCHIVE libz.a REQUIRED)
find_library(DX_GNUTLS gnutls REQUIRED)
find_library(DX_SECCOMP_ARCHIVE libseccomp.a REQUIRED)
# What the program does with a document once it has its bytes: its request loop and the document code.
set(dx_pdfdocument_sources
  ${CMAKE_CURRENT_LIST_DIR}/PdfJobServe.h ${CMAKE_CURRENT_LIST_DIR}/PdfJobServe.cpp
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
  ${dx_pdfprotocol_sources}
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

# dx_pdfdocument: the same document code and request loop built with this build's sanitizers and coverage,
# against the shared qpdf, for the tests and fuzz targets that drive it in their own process.
if(DX_BUILD_TESTS OR DX_FUZZ)
  add_library(dx_pdfdocument STATIC ${dx_pdfdocument_sources})
  target_include_directories(dx_pdfdocument PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(dx_pdfdocument PUBLIC POINTERHOLDER_TRANSITION=4)
  target_link_libraries(dx_pdfdocument PUBLIC qpdf::libqpdf ZLIB::ZLIB dx_pdfprotocol)
  set_target_properties(dx_pdfdocument PROPERTIES CXX_STANDARD 17)
endif()
