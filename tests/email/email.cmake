# Mail sinks and the Maildir reader that the mail tests share.
add_library(dx_mailsink STATIC ${CMAKE_CURRENT_LIST_DIR}/MailSink.h ${CMAKE_CURRENT_LIST_DIR}/MailSink.cpp)
target_include_directories(dx_mailsink PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dx_mailsink PUBLIC dx_testsupport dx_platform_mail)
target_compile_definitions(dx_mailsink PRIVATE
  DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")

# Mail profile, recipients and submission (real sends to loopback sinks).
dx_add_test(dx_platform_mail_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/platform/MailAddressTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/MailTransportTest.cpp
  LIBS dx_mailsink dx_platform_mail)

# The readers of "bopEmail.def" and of the body templates.
dx_add_test(dx_email_files_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmailFilesTest.cpp LIBS dx_email_files)

# The message dialogs and the template editor, offscreen, sending through a sendmail stand-in; their
# renderings go to renders/ in the build tree.
dx_add_test(dx_email_dialog_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmailDialogTest.cpp LIBS dx_mailsink dx_email)
