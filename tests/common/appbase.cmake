dx_add_test(appbase_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppObjsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVL_LoggerObjTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserPrefsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AplaunchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AgencyInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QvlappTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DxTablesTest.cpp
  LIBS dx_appbase dx_tables_tool)
# One test sets up the application object on the build's sample data folder.
add_dependencies(appbase_tests sample_tables)
