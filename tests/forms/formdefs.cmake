dx_add_test(dx_formdefs_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FormItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FieldItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogicItemsTest.cpp
  LIBS dx_formdefs)
