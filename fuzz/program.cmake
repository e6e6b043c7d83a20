# The prefill rules file of new forms takes any bytes.
dx_add_fuzzer(fuzz_dxrules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_dxrules.cpp ${PROJECT_SOURCE_DIR}/app/appobject/NewFormPrefill.cpp
  LIBS dx_appbase
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/dxrules
  RUNS 5000)
