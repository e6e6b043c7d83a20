dx_add_test(formdefs_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LayoutItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FieldItemsTest.cpp
  LIBS dx_formdefs)
