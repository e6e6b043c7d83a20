dx_add_test(dx_platform_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Cp1252Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AsciiTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoredPathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplaceFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UniqueFdTest.cpp
  LIBS dx_platform)
