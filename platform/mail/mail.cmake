# dx_platform_mail: mail profile, recipient resolution and submission over vmime (QtCore only). It is
# linked into the shared library qvlEmail, so it is built position-independent.
add_library(dx_platform_mail STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MailProfile.h ${CMAKE_CURRENT_LIST_DIR}/MailProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailAddress.h ${CMAKE_CURRENT_LIST_DIR}/MailAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailTransport.h ${CMAKE_CURRENT_LIST_DIR}/MailTransport.cpp)
set_target_properties(dx_platform_mail PROPERTIES POSITION_INDEPENDENT_CODE ON)
# GnuTLS, which vmime speaks TLS with, reads the host names of a server's certificate.
find_package(GnuTLS REQUIRED)
target_link_libraries(dx_platform_mail PUBLIC dx_platform PRIVATE vmime GnuTLS::GnuTLS)
