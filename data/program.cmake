# The program's own files in the program folder: the prefill rules of new forms, the user-interface
# definition and the logo it names (drawn by the build).
foreach(def DXRules.Def UI.Def)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program/${def} ${DX_OUTPUT_DIR}/${def} COPYONLY)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${DX_OUTPUT_DIR}/DextrelLogo.png
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/program/make_logo.py ${DX_OUTPUT_DIR}/DextrelLogo.png
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/program/make_logo.py
  COMMENT "The program's logo")
add_custom_target(program_logo DEPENDS ${DX_OUTPUT_DIR}/DextrelLogo.png)
add_dependencies(sample_data program_logo)
