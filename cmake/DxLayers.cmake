# The folder order of cmake/Layers.txt. dx_layers(<var> [UNDER <folder>]) sets var to the folders in
# order: the top-level folders (a folder with rooms once, where its first room stands), or with UNDER
# the rooms of that folder, relative to it.
set(DX_LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/Layers.txt)

function(dx_layers var)
  cmake_parse_arguments(L "" "UNDER" "" ${ARGN})
  file(STRINGS ${DX_LAYERS_FILE} lines REGEX "^[^#]")
  set(result)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(L_UNDER)
      if(line MATCHES "^${L_UNDER}/(.+)$")
        list(APPEND result ${CMAKE_MATCH_1})
      endif()
    else()
      string(REGEX REPLACE "/.*$" "" top "${line}")
      list(APPEND result ${top})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${var} ${result} PARENT_SCOPE)
endfunction()
