# The form map and the sample saved forms.
# "FormMap.dbf" in ${DX_DATA_DIR} is made by dxtables from the form-map rows that the sample forms'
# descriptions give (DX_FORMMAP_ROWS, made by the target sample_forms).
set(dx_formmap_stamp ${CMAKE_CURRENT_BINARY_DIR}/tables/FormMap.built)
add_custom_command(OUTPUT ${dx_formmap_stamp}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:dxtables> formmap ${DX_DATA_DIR} ${DX_FORMMAP_ROWS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/tables
  COMMAND ${CMAKE_COMMAND} -E touch ${dx_formmap_stamp}
  DEPENDS dxtables sample_forms ${dx_form_stamps}
  COMMENT "Sample form map")
add_custom_target(sample_formmap DEPENDS ${dx_formmap_stamp})
add_dependencies(sample_data sample_formmap)

# Each data/savedforms/*.afd (kept with LF line ends) becomes a saved form with CR LF line ends in the
# sample data folder's "Saved Forms".
set(DX_SAVED_FORMS_DIR "${DX_DATA_DIR}/Saved Forms")
# Copied at configure time, so that a missing script fails the configure step.
set(dx_crlf_copy ${CMAKE_CURRENT_BINARY_DIR}/CrLfCopy.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/savedforms/CrLfCopy.cmake ${dx_crlf_copy} COPYONLY)
file(GLOB dx_saved_form_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/savedforms/*.afd)
set(dx_saved_forms)
foreach(source ${dx_saved_form_sources})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT "${DX_SAVED_FORMS_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} "-DTARGET=${DX_SAVED_FORMS_DIR}/${name}"
            -P ${dx_crlf_copy}
    DEPENDS ${source} ${dx_crlf_copy}
    COMMENT "Sample saved form ${name}")
  list(APPEND dx_saved_forms "${DX_SAVED_FORMS_DIR}/${name}")
endforeach()
add_custom_target(sample_saved_forms DEPENDS ${dx_saved_forms})
add_dependencies(sample_data sample_saved_forms)
