# dx_dialogs2: the agency profile dialog with its contact dialog, and the user preferences dialog with
# its ini grid. It calls the application object of dx_program, which links it in turn (a cycle of
# static libraries that CMake repeats on the link line).
add_library(dx_dialogs2 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AgencyContactForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AgencyInfoFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AgencyProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DXUserPreferencesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniDataFrame.cpp)
target_include_directories(dx_dialogs2 PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_dialogs2 PUBLIC dx_appbase dx_common_ui dx_program Qt6::Widgets)
