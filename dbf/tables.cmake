# dx_dbf: the table store, tables, data layers and record lists over our DBF engine. QtCore only.
add_library(dx_dbf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CBDBError.h
  ${CMAKE_CURRENT_LIST_DIR}/CBLimits.h
  ${CMAKE_CURRENT_LIST_DIR}/CBLimits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBTable.h
  ${CMAKE_CURRENT_LIST_DIR}/CBTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBTableFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBDatabase.h
  ${CMAKE_CURRENT_LIST_DIR}/CBDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBDataLayer.h
  ${CMAKE_CURRENT_LIST_DIR}/CBDataLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBItems.h
  ${CMAKE_CURRENT_LIST_DIR}/DBItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/DBRecords.cpp
)
target_include_directories(dx_dbf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_dbf PUBLIC dx_dbfengine dx_common dx_platform Qt6::Core)
