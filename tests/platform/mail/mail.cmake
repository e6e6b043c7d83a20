# Mail sinks and the Maildir reader that the mail tests share.
add_library(dx_mailsink STATIC ${CMAKE_CURRENT_LIST_DIR}/MailSink.h ${CMAKE_CURRENT_LIST_DIR}/MailSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Loopback.h ${CMAKE_CURRENT_LIST_DIR}/Loopback.cpp)
target_include_directories(dx_mailsink PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dx_mailsink PUBLIC dx_testsupport dx_platform_mail)
target_compile_definitions(dx_mailsink PRIVATE
  DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")

# Mail profile, recipients and submission (real sends to loopback sinks).
dx_add_test(dx_platform_mail_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MailAddressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MailTransportTest.cpp
  LIBS dx_mailsink dx_platform_mail)

