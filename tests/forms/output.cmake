# The printing helper program (tests only, never installed) and the output-device tests.
add_executable(dxprint ${PROJECT_SOURCE_DIR}/tests/dxprint/dxprint.cpp)
target_link_libraries(dxprint PRIVATE dx_output)
target_compile_definitions(dxprint PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
set_target_properties(dxprint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)

dx_add_test(output_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ModelFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputDeviceCanvasTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerPrintingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputDevicePDFTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerExportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintProgressDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputDevicePrinterTest.cpp
  LIBS dx_output dx_forms_widgets dx_test_cups dx_pdfform_fixtures)
target_compile_definitions(output_test PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
add_dependencies(output_test dxprint)

