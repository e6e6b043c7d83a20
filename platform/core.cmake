# dx_replacefile: the one replacement of a file (ReplaceFile.h) and the write loop, without Qt, so that
# Fieldpress, which links it through the PDF layer, holds no Qt; position-independent for that library.
add_library(dx_replacefile STATIC
  ${CMAKE_CURRENT_LIST_DIR}/UniqueFd.h
  ${CMAKE_CURRENT_LIST_DIR}/ReplaceFile.h ${CMAKE_CURRENT_LIST_DIR}/ReplaceFile.cpp)
target_include_directories(dx_replacefile PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(dx_replacefile PROPERTIES POSITION_INDEPENDENT_CODE ON)

# dx_platform: our small layers in place of Windows-only pieces (QtCore only). Its writers wrap the one
# replacement, so a program that links both holds it once.
add_library(dx_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Exception.h
  ${CMAKE_CURRENT_LIST_DIR}/SystemError.h
  ${CMAKE_CURRENT_LIST_DIR}/Cp1252.h ${CMAKE_CURRENT_LIST_DIR}/Cp1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsciiText.h ${CMAKE_CURRENT_LIST_DIR}/AsciiText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextFile.h ${CMAKE_CURRENT_LIST_DIR}/TextFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileReplacement.h ${CMAKE_CURRENT_LIST_DIR}/FileReplacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoredPath.h ${CMAKE_CURRENT_LIST_DIR}/StoredPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Folders.h ${CMAKE_CURRENT_LIST_DIR}/Folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.h ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniDocument.h ${CMAKE_CURRENT_LIST_DIR}/IniDocument.cpp)
target_include_directories(dx_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_platform PUBLIC Qt6::Core dx_replacefile)
