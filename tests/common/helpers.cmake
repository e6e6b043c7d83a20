dx_add_test(dx_common_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeneralTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StringSupportTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SortedListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VersionInfoTest.cpp
  LIBS dx_common)

dx_add_test(dx_common_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowHelpersTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ShellHelpersTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ShellLaunchTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CursorStackTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TextEllipsisTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FormPlacementTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogSeamTest.cpp
  LIBS dx_common_ui dx_platform_gui)
