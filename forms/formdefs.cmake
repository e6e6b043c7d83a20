# dx_formdefs: the readers and writers of a form's definition files (layout, field records, field rules).
add_library(dx_formdefs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DefinitionBytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefinitionListing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextItems.cpp)
target_include_directories(dx_formdefs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_formdefs PUBLIC Qt6::Core dx_common dx_platform)
