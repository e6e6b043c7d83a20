dx_add_test(dx_forms_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ModelFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphicsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutKindsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AcordFormTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormFieldTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVLDextrelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageDrawingTest.cpp
  LIBS dx_forms)
