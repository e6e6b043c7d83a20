# dx_platform_gui: the GDI-like drawing canvas over QPainter, its recording twin for tests, the
# font mapping and picture loading.
add_library(dx_platform_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasPainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasRecorder.cpp
)
target_include_directories(dx_platform_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_platform_gui PUBLIC dx_platform Qt6::Gui)
