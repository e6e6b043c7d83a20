# dxtables: makes the sample data folder's tables from readable sources through the program's table layer.
add_library(dx_tables_tool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dxtables/FormMapTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxtables/TableFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxtables/UsersTable.cpp)
target_include_directories(dx_tables_tool PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_tables_tool PUBLIC dx_appbase dx_formdata)

add_executable(dxtables ${CMAKE_CURRENT_LIST_DIR}/dxtables/main.cpp)
target_link_libraries(dxtables PRIVATE dx_tables_tool)
