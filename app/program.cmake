# dx_program: start-up, the automation server on the session bus, the application object, the frame
# window, the prefill of new forms, the quick-start window and the About box.
# dextrel: the program; its main only hands over to RunDextrel.
add_library(dx_program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComServerAdaptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComServerAdaptors.h
  ${CMAKE_CURRENT_LIST_DIR}/DBusService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DextrelApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DextrelMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DextrelMainMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DextrelUserPreferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DXUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewFormPrefill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvlDextrelAuto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellWidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.cpp)
target_include_directories(dx_program PUBLIC ${PROJECT_SOURCE_DIR})
# The automation interface as the rating suite knows it, served from this file as it stands.
qt_add_resources(dx_program dx_automation_interface PREFIX /dextrel BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/com.quillmere.Dextrel.IqvlDextrelAuto.xml)
target_link_libraries(dx_program PUBLIC dx_appbase dx_formdata dx_common_ui Qt6::Widgets Qt6::PrintSupport Qt6::DBus)
target_link_libraries(dx_program PUBLIC dx_formpdf)
target_link_libraries(dx_program PUBLIC dx_dialogs)
target_link_libraries(dx_program PUBLIC dx_emailbind)
target_link_libraries(dx_program PUBLIC dx_dialogs2)

add_executable(dextrel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(dextrel PRIVATE dx_program)
target_link_libraries(dx_program PUBLIC dx_formwindow)
