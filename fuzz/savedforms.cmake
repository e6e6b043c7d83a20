# The saved-form reader takes any bytes, against the sample forms' definition files (made by the
# development build; without them every load fails as "definition files missing" and only the
# reading is fuzzed).
dx_add_fuzzer(fuzz_afd
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_afd.cpp
  LIBS dx_formdata
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/afd
  RUNS 3000)
if(DX_FUZZ)
  target_compile_definitions(fuzz_afd PRIVATE DX_SAMPLE_DEF_DIR="${DX_SAMPLE_DATA_DIR}/DefFiles")
else()
  target_compile_definitions(fuzz_afd_replay PRIVATE DX_SAMPLE_DEF_DIR="${DX_DATA_DIR}/DefFiles")
  add_dependencies(fuzz_afd_replay sample_data)
endif()
