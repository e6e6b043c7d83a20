dx_add_bench(bench_email
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_email.cpp ${PROJECT_SOURCE_DIR}/tests/platform/mail/Loopback.cpp
  LIBS dx_platform_mail)
target_include_directories(bench_email PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/mail)
