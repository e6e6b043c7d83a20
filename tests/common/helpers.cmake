dx_add_test(dx_common_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeneralTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StrSuppTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SortlistTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MessagesTest.cpp
  LIBS dx_common)

dx_add_test(dx_common_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WinUIGenTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WinGenTest.cpp
  LIBS dx_common_ui dx_platform_gui)
