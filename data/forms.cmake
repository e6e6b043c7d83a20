# The sample forms: each description in data/forms/ becomes its definition files in
# ${DX_DATA_DIR}/DefFiles through dxformc, and its form-map row ("[FormMap]" and "Column=Value" lines,
# FileName included) in ${DX_FORMMAP_ROWS_DIR}/<base>.ini, from which the form map table is made.
# DX_FORMMAP_ROWS lists those row files; the target sample_forms makes them.
set(DX_SAMPLE_DEF_DIR ${DX_DATA_DIR}/DefFiles)
set(DX_FORMMAP_ROWS_DIR ${CMAKE_CURRENT_BINARY_DIR}/formmap)
file(GLOB dx_form_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/forms/*.dxf)
set(DX_FORMMAP_ROWS)
set(dx_form_stamps)
# Ninja makes the folders of a rule's outputs, Make does not.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/forms)
foreach(description ${dx_form_descriptions})
  get_filename_component(base ${description} NAME_WE)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/forms/${base}.built)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:dxformc> build ${description} ${DX_SAMPLE_DEF_DIR} --map ${DX_FORMMAP_ROWS_DIR}/${base}.ini
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS dxformc ${description}
    COMMENT "Definition files of the sample form ${base}")
  list(APPEND dx_form_stamps ${stamp})
  list(APPEND DX_FORMMAP_ROWS ${DX_FORMMAP_ROWS_DIR}/${base}.ini)
endforeach()
add_custom_target(sample_forms DEPENDS ${dx_form_stamps})
add_dependencies(sample_data sample_forms)
