# The readers of "bopEmail.def" and of the body templates.
dx_add_test(dx_email_files_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmailFilesTest.cpp LIBS dx_email_files)

# The message dialogs and the template editor, offscreen, sending through a sendmail stand-in; their
# renderings go to renders/ in the build tree.
dx_add_test(dx_email_dialog_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmailDialogTest.cpp LIBS dx_mailsink dx_email)

# The plain C host of libqvlEmail.so and its test-only driver, which presses the dialog's buttons and
# answers its boxes; the host lies in a folder of its own, where its "bopEmail.def" is written.
add_library(qvlemail_driver SHARED ${CMAKE_CURRENT_LIST_DIR}/AbiDriver.h ${CMAKE_CURRENT_LIST_DIR}/AbiDriver.cpp)
target_link_libraries(qvlemail_driver PRIVATE Qt6::Widgets)
set_target_properties(qvlemail_driver PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/email/abi)
add_executable(qvlemail_abi ${CMAKE_CURRENT_LIST_DIR}/qvlemail_abi.c)
target_include_directories(qvlemail_abi PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qvlemail_abi PRIVATE qvlemail_driver ${CMAKE_DL_LIBS})
set_target_properties(qvlemail_abi PROPERTIES C_STANDARD 11 RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/email/abi)
add_dependencies(qvlemail_abi qvlEmail)

dx_add_test(dx_qvlemail_abi_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QvlEmailAbiTest.cpp LIBS dx_mailsink)
add_dependencies(dx_qvlemail_abi_tests qvlemail_abi)
target_compile_definitions(dx_qvlemail_abi_tests PRIVATE
  QVLEMAIL_ABI="$<TARGET_FILE:qvlemail_abi>"
  QVLEMAIL_LIBRARY="$<TARGET_FILE:qvlEmail>"
  QVLEMAIL_DRIVER="$<TARGET_FILE:qvlemail_driver>")
