# The sample stamps: each data/stamps/<name>.txt describes a picture that make_stamp.py draws as
# "<name>.bmp" (24-bit) in the program folder's UserImages.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(dx_stamp_tool ${CMAKE_CURRENT_LIST_DIR}/stamps/make_stamp.py)
file(GLOB dx_stamp_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stamps/*.txt)
file(MAKE_DIRECTORY ${DX_OUTPUT_DIR}/UserImages)
set(dx_stamps)
foreach(description ${dx_stamp_descriptions})
  get_filename_component(name "${description}" NAME_WE)
  set(picture "${DX_OUTPUT_DIR}/UserImages/${name}.bmp")
  add_custom_command(OUTPUT "${picture}"
    COMMAND Python3::Interpreter ${dx_stamp_tool} "${description}" "${picture}"
    DEPENDS "${description}" ${dx_stamp_tool}
    COMMENT "Sample stamp ${name}")
  list(APPEND dx_stamps "${picture}")
endforeach()
add_custom_target(sample_stamps DEPENDS ${dx_stamps})
add_dependencies(sample_data sample_stamps)
