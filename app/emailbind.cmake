# dx_emailbind: the program's side of the e-mail library libqvlEmail.so, which it loads from its own
# folder for each send (modules QvlSendEmailPortal, QvlEmailIntf and QVLEmailDll).
add_library(dx_emailbind STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QvlSendEmailPortal.h ${CMAKE_CURRENT_LIST_DIR}/QvlSendEmailPortal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvlEmailIntf.h ${CMAKE_CURRENT_LIST_DIR}/QvlEmailIntf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVLEmailDll.h ${CMAKE_CURRENT_LIST_DIR}/QVLEmailDll.cpp)
target_include_directories(dx_emailbind PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_emailbind PUBLIC dx_common_ui Qt6::Widgets PRIVATE ${CMAKE_DL_LIBS})
# Building the program builds the library it loads, into the same folder (the fuzz build has neither).
if(NOT DX_FUZZ)
  add_dependencies(dx_emailbind qvlEmail)
endif()
