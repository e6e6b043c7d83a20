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

# The document code and the request loop of the program that does the PDF work, in the test's own process:
# the program itself is built without the sanitizers.
dx_add_test(dx_pdfdocument_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfDocumentTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfJobServeTest.cpp
  LIBS dx_pdfdocument dx_pdffill_readers)
