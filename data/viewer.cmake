# The per-form settings file "config.ini" of the sample forms folder, from data/settings/config.ini.
set(dx_sample_config ${DX_SAMPLE_DEF_DIR}/config.ini)
add_custom_command(OUTPUT ${dx_sample_config}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/settings/config.ini ${dx_sample_config}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/settings/config.ini
  COMMENT "Per-form settings of the sample forms")
add_custom_target(sample_config DEPENDS ${dx_sample_config})
add_dependencies(sample_data sample_config)
