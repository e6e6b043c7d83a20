dx_add_test(appbase_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppObjsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVL_LoggerObjTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserPrefsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AplaunchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AgencyInfoTest.cpp
  LIBS dx_appbase)
