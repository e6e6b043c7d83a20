# The DBF engine: fixtures written byte by byte, read-back by an independent reader, tags, locks.
dx_add_test(dx_dbfengine_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EngineFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineReadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineWriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineTagTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineLockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineExpressionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineCrashSafetyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineLinkTest.cpp
  LIBS dx_dbfengine)
# A program of its own: it puts a pwrite of its own in front of the C library's.
dx_add_test(dx_dbfengine_pwrite_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EngineFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineWriteTakesNothingTest.cpp
  LIBS dx_dbfengine ${CMAKE_DL_LIBS})
