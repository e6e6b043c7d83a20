# dx_forms_widgets: the viewer's window, its in-place editor and its dialogs, on Qt Widgets; the
# form model in dx_forms stays free of them so printing and tools need no widgets.
add_library(dx_forms_widgets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FieldInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormFieldEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVLDextrelControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequirementsDialog.cpp
)
target_link_libraries(dx_forms_widgets PUBLIC dx_forms dx_common_ui Qt6::Widgets)
