# dx_formwindow: the form window, which shows one form in the frame with its save, print, PDF and e-mail
# commands.
add_library(dx_formwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FormViewForm.h
  ${CMAKE_CURRENT_LIST_DIR}/FormViewForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormViewOutput.cpp)
target_include_directories(dx_formwindow PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(dx_formwindow PROPERTIES AUTOMOC ON)
target_link_libraries(dx_formwindow PUBLIC dx_program dx_formpdf dx_emailbind dx_forms_widgets dx_formdata dx_output dx_appbase
  dx_common_ui Qt6::Widgets Qt6::PrintSupport)
