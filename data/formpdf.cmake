# The PDFs of the flattened-PDF sample form DX201 in the sample forms folder, made by dxformpdf (a
# build-time tool, never installed): "DX201.pdf", the form drawn as the program draws it with a text
# field over each form field, and "rmv3.pdf", the form drawn without fields.
set(dx_sample_pdfs ${DX_SAMPLE_DEF_DIR}/DX201.pdf ${DX_SAMPLE_DEF_DIR}/rmv3.pdf)
add_custom_command(OUTPUT ${dx_sample_pdfs}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:dxformpdf> DX201 ${DX_SAMPLE_DEF_DIR} ${dx_sample_pdfs}
  DEPENDS dxformpdf ${CMAKE_CURRENT_BINARY_DIR}/forms/DX201.built ${dx_sample_config}
  COMMENT "The fillable and the blank PDF of the sample form DX201")
add_custom_target(sample_formpdf DEPENDS ${dx_sample_pdfs})
add_dependencies(sample_formpdf sample_forms sample_config)
add_dependencies(sample_data sample_formpdf)
