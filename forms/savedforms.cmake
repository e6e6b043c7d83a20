# dx_formdata: saved-form data files and the form map "FormMap.dbf".
add_library(dx_formdata STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AcordMessageFramework.h
  ${CMAKE_CURRENT_LIST_DIR}/FormDataIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormMapRecord.cpp)
target_include_directories(dx_formdata PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_formdata PUBLIC dx_forms dx_dbf dx_platform)
