# The readers of a form's definition files take any bytes. Besides the committed seeds, the definition
# files of the sample forms are part of each corpus: the development build makes them (sample_forms), and
# the fuzz build takes them from the development build's data folder, so that one must be built first
# (a missing folder fails the fuzz run).
set(dx_sample_defs ${DX_SAMPLE_DATA_DIR}/DefFiles)
set(depends)
if(NOT DX_FUZZ)
  set(depends DEPENDS sample_forms)
endif()
foreach(kind crd crf lgc)
  dx_add_fuzzer(fuzz_${kind}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_${kind}.cpp
    LIBS dx_forms
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/${kind} ${dx_sample_defs}
    RUNS 20000
    ${depends})
endforeach()
