dx_add_test(dx_pdfform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfFormScaleTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)

# PrependPages: what the joined file keeps, and which file a refusal names.
target_sources(dx_pdfform_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PdfFormPrependTest.cpp)

# The caller's side of a job bounded whatever the program does: a stand-in for dxpdfjob that lies (a
# program of the tests only), and a driver that fills through a copy of libfieldpress with the stand-in
# beside it, in a process of its own.
add_executable(standin_pdfjob ${CMAKE_CURRENT_LIST_DIR}/StandInPdfJob.cpp)
target_link_libraries(standin_pdfjob PRIVATE dx_pdfprotocol)
add_executable(pdfjob_driver ${CMAKE_CURRENT_LIST_DIR}/PdfJobDriver.c)
target_link_libraries(pdfjob_driver PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(standin_pdfjob pdfjob_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
dx_add_test(dx_pdfjob_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfJobTest.cpp
  LIBS dx_pdfform dx_pdffill_readers)
target_compile_definitions(dx_pdfjob_test PRIVATE
  DX_FIELDPRESS_LIBRARY="$<TARGET_FILE:fieldpress>" DX_STAND_IN_PDFJOB="$<TARGET_FILE:standin_pdfjob>"
  DX_PDFJOB_DRIVER="$<TARGET_FILE:pdfjob_driver>")
add_dependencies(dx_pdfjob_test standin_pdfjob pdfjob_driver fieldpress)
