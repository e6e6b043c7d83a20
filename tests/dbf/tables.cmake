# Tests of the table layer: store, tables, data layers and record lists.
dx_add_test(dx_dbf_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TableTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CBDataLayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CBDatabaseTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CBTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DBItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DBRecordsTest.cpp
  LIBS dx_dbf)
