# The authoring tool: what it refuses, and every sample form built and read back as described.
dx_add_test(dx_formc_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormDescriptionTest.cpp
  LIBS dx_formc)
# Copied at configure time, so that a missing script fails the configure step.
configure_file(${CMAKE_CURRENT_LIST_DIR}/FormRoundTrip.cmake ${CMAKE_CURRENT_BINARY_DIR}/FormRoundTrip.cmake COPYONLY)
file(GLOB dx_sample_descriptions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/forms/*.dxf)
foreach(description ${dx_sample_descriptions})
  get_filename_component(base ${description} NAME_WE)
  add_test(NAME dxformc_roundtrip_${base}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_COMMAND} -DDXFORMC=$<TARGET_FILE:dxformc> -DDESCRIPTION=${description}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/roundtrip/${base}
            -P ${CMAKE_CURRENT_BINARY_DIR}/FormRoundTrip.cmake)
endforeach()
