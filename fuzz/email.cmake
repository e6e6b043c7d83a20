# The readers of the e-mail library: "bopEmail.def", body templates, the address book, the mail profile.
dx_add_fuzzer(fuzz_email_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_email_files.cpp
  LIBS dx_email_files dx_platform_mail
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/email
  RUNS 2000)
