# The sample-table maker: its source reader and the table it writes.
dx_add_test(dx_tables_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UsersTableTest.cpp
  LIBS dx_tables_tool)
