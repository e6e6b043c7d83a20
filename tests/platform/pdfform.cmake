dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfFormScaleTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)

# PrependPages: what the joined file keeps, and which file a refusal names.
target_sources(dx_pdfform_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PdfFormPrependTest.cpp)

# The confinement of the program that does the PDF work: a probe under the very same filter tries the calls
# a job must not make. It stands beside its test program under the program's name, so that the layer there
# starts it as its job. Built without sanitizers, whose runtime makes calls the filter forbids.
include(${PROJECT_SOURCE_DIR}/cmake/DxWithoutSanitizers.cmake)
add_executable(dx_confined_probe ${CMAKE_CURRENT_LIST_DIR}/ConfinedProbe.cpp)
target_link_libraries(dx_confined_probe PRIVATE dx_pdfjobconfine)
dx_without_sanitizers(dx_confined_probe)
set_target_properties(dx_confined_probe PROPERTIES
  OUTPUT_NAME dxpdfjob RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin/confined)
dx_add_test(dx_pdfjobconfine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfJobConfineTest.cpp
  LIBS dx_pdfform)
set_target_properties(dx_pdfjobconfine_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin/confined)
add_dependencies(dx_pdfjobconfine_test dx_confined_probe)

# The caller's side of a job bounded whatever the program does: a stand-in for dxpdfjob that lies (a
# program of the tests only), a driver that fills through a copy of libfieldpress with the stand-in beside
# it, in a process of its own, and the bounds of what an answer may hold.
add_executable(standin_pdfjob ${CMAKE_CURRENT_LIST_DIR}/StandInPdfJob.cpp)
target_link_libraries(standin_pdfjob PRIVATE dx_pdfform)
add_executable(pdfjob_driver ${CMAKE_CURRENT_LIST_DIR}/PdfJobDriver.c)
target_link_libraries(pdfjob_driver PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(standin_pdfjob pdfjob_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
dx_add_test(dx_pdfjob_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfJobTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfJobMessageTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)
target_compile_definitions(dx_pdfjob_test PRIVATE
  DX_FIELDPRESS_LIBRARY="$<TARGET_FILE:fieldpress>" DX_STAND_IN_PDFJOB="$<TARGET_FILE:standin_pdfjob>"
  DX_PDFJOB_DRIVER="$<TARGET_FILE:pdfjob_driver>")
add_dependencies(dx_pdfjob_test standin_pdfjob pdfjob_driver fieldpress)

# The document code and the request loop of the program that does the PDF work, in the test's own process:
# the program itself is built without the sanitizers.
dx_add_test(dx_pdfdocument_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfJobServeTest.cpp
  LIBS dx_pdfdocument dx_pdffill_readers)
