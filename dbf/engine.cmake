# dx_dbfengine: our DBF engine (tables, memo files, production index directory, tags, expressions,
# locks). QtCore only.
add_library(dx_dbfengine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine/DbfEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/Internal.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/Engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Expression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/FileIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Mdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Memo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/TableFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Tags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/Values.cpp
)
target_include_directories(dx_dbfengine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_dbfengine PUBLIC dx_platform Qt6::Core)
