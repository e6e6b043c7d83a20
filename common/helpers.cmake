# The version numbers of the program come from the project() call, through one generated header.
set(DX_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(DX_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(DX_VERSION_PATCH ${PROJECT_VERSION_PATCH})
configure_file(${CMAKE_CURRENT_LIST_DIR}/DxVersion.h.in ${PROJECT_BINARY_DIR}/generated/DxVersion.h @ONLY)

add_library(dx_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/General.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SortedList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.cpp)
target_include_directories(dx_common PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(dx_common PUBLIC dx_platform Qt6::Core)

add_library(dx_common_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WindowHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogSeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellLaunch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CursorStack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextEllipsis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormPlacement.cpp)
target_include_directories(dx_common_ui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_common_ui PUBLIC dx_common Qt6::Widgets Qt6::PrintSupport)
