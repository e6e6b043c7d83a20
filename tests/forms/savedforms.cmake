# Saved-form data files and the form map; the sample data folder's saved forms; the form-map maker.
dx_add_test(dx_formdata_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ModelFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SavedFormFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormDataIOTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormMapTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SavedFormSamplesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerValueFileTest.cpp
  LIBS dx_formdata dx_tables_tool)
add_dependencies(dx_formdata_test sample_data)
