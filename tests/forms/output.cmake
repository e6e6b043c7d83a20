# The printing helper program (tests only, never installed) and the output-device tests.
add_executable(dxprint ${PROJECT_SOURCE_DIR}/tests/dxprint/dxprint.cpp)
target_link_libraries(dxprint PRIVATE dx_output)
target_compile_definitions(dxprint PRIVATE DX_DATA_DIR="${DX_DATA_DIR}")
set_target_properties(dxprint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
