# dx_forms: pages and static graphics, static text, form fields, field rules and the viewer's model.
add_library(dx_forms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AcordFormText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DextrelLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormGraphic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVLDextrel.cpp
)
target_include_directories(dx_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_forms PUBLIC dx_formdefs dx_platform_gui dx_common dx_platform)
