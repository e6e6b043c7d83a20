# The sample tables: "Users.dbf" in ${DX_DATA_DIR} from data/tables/Users.txt through dxtables.
set(dx_users_source ${CMAKE_CURRENT_LIST_DIR}/tables/Users.txt)
set(dx_users_stamp ${CMAKE_CURRENT_BINARY_DIR}/tables/Users.built)
# Ninja makes the folders of a rule's outputs, Make does not.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tables)
add_custom_command(OUTPUT ${dx_users_stamp}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:dxtables> users ${dx_users_source} ${DX_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${dx_users_stamp}
  DEPENDS dxtables ${dx_users_source}
  COMMENT "Sample agency users table")
add_custom_target(sample_tables DEPENDS ${dx_users_stamp})
add_dependencies(sample_data sample_tables)
