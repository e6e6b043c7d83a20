# The program's pieces in the test process; the pictures of the quick-start window and the About box
# land in this folder of the build tree.
dx_add_test(program_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StartModeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DextrelAppTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewFormPrefillTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DextrelMainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuickStartTest.cpp
  LIBS dx_program)
add_dependencies(program_tests sample_data)
