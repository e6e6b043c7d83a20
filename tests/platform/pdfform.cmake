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
