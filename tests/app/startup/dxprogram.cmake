# dxprogram (tests/app/startup/dxprogram.cpp): the program's own start with a box log and an end at the
# first paint, for the tests and benchmarks that run the program as a process. Never installed.
include_guard(GLOBAL)
add_executable(dxprogram ${CMAKE_CURRENT_LIST_DIR}/dxprogram.cpp)
target_link_libraries(dxprogram PRIVATE dx_startup)
target_compile_definitions(dxprogram PRIVATE DX_BINARY_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(dxprogram PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
add_dependencies(dxprogram sample_data qvlEmail)
