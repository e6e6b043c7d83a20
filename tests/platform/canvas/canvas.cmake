dx_add_test(dx_platform_gui_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CanvasMappingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CanvasFontsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CanvasPainterTest.cpp
  LIBS dx_platform_gui)
