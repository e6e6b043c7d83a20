# dxformc: the form authoring tool. Its library serves the tool and its tests.
add_library(dx_formc STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dxformc/FormDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxformc/FormDump.cpp)
target_include_directories(dx_formc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_formc PUBLIC dx_forms Qt6::Gui)

add_executable(dxformc ${CMAKE_CURRENT_LIST_DIR}/dxformc/main.cpp)
target_link_libraries(dxformc PRIVATE dx_formc)
