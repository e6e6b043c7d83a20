# The viewer's settings and rules on the model, and its window driven offscreen.
dx_add_test(forms_viewer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ModelFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SavedFormFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerControlTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerRenderTest.cpp
  LIBS dx_forms_widgets dx_formdata)
add_dependencies(forms_viewer_tests sample_data)
