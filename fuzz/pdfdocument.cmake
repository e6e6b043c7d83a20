# The document code of the program that does the PDF work (dxpdfjob) run in the fuzz target's own process,
# where it has this build's sanitizers and coverage, which that program cannot have: the document itself
# (fuzz_pdfdocument), and the program's request loop with a script of requests after the document
# (fuzz_pdfdocument_serve).
#
# In this process nothing bounds what qpdf takes for a file: the damaged seeds of corpus/pdfstamp take it up
# to 1.2 GB and 36 s each here. So every input first goes through dxpdfjob itself, built beside the target,
# under its limits of 150 MB and 2 s (fuzz_pdfdocument_work.h): one it refuses for them is not run here and
# never joins the corpus. What is run here fits those limits natively and so stays far within the ones below
# under the sanitizers: a single allocation beyond what the program could make under its limit, or an input
# that takes a minute, is a fault of the code run here, not qpdf's known cost. Inputs of up to 32 KB hold
# every shape the corpora show (corpus/pdfdocument holds the sample form and inputs the targets found in
# 20-minute runs) and keep the runs quick.
set(dx_pdfdocument_fuzz_limits -rss_limit_mb=2048 -malloc_limit_mb=150 -timeout=60 -max_len=32768)
dx_add_fuzzer(fuzz_pdfdocument
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfdocument.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfdocument_work.cpp
  LIBS dx_pdfdocument dx_pdfform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfstamp
         ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfdocument
  RUNS 3000
  DEPENDS dxpdfjob
  LIMITS ${dx_pdfdocument_fuzz_limits})
dx_add_fuzzer(fuzz_pdfdocument_serve
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfdocument_serve.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_pdfdocument_work.cpp
  LIBS dx_pdfdocument dx_pdfform
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/pdfdocument ${CMAKE_CURRENT_LIST_DIR}/corpus/pdffill
  RUNS 3000
  DEPENDS dxpdfjob
  LIMITS ${dx_pdfdocument_fuzz_limits})
