# dx_dialogs: the stamp picker, the form selection dialog and the Open Form dialog.
add_library(dx_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/OpenForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenForm.h
  ${CMAKE_CURRENT_LIST_DIR}/SelectForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectForm.h
  ${CMAKE_CURRENT_LIST_DIR}/SelectStamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectStamp.h)
target_include_directories(dx_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
# The program library gives the application object and the shell's small helpers; it links these
# dialogs in turn (a cycle of static libraries, which CMake resolves).
target_link_libraries(dx_dialogs PUBLIC dx_program dx_formdata dx_appbase dx_common_ui Qt6::Widgets)
