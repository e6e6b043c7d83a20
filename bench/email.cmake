dx_add_bench(bench_email SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_email.cpp LIBS dx_platform_mail)
