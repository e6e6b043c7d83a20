# The readers of a form's definition files take any bytes. Besides the committed seeds, the definition
# files of the sample forms (made by the development build) are part of each corpus.
set(dx_sample_defs ${DX_SAMPLE_DATA_DIR}/DefFiles)
foreach(kind crd crf lgc)
  set(corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${kind})
  if(DX_FUZZ AND NOT EXISTS ${dx_sample_defs})
    message(STATUS "fuzz_${kind}: no sample definition files in ${dx_sample_defs}; committed seeds only")
  else()
    list(APPEND corpus ${dx_sample_defs})
  endif()
  set(depends)
  if(TARGET sample_forms)
    set(depends DEPENDS sample_forms)
  endif()
  dx_add_fuzzer(fuzz_${kind}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_${kind}.cpp
    LIBS dx_forms
    CORPUS ${corpus}
    RUNS 20000
    ${depends})
endforeach()
