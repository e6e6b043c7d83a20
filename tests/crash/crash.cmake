# The crash driver (a test-only program, never installed), the kill-and-check runner shared with the
# crash benchmark, and the crash tests.
function(dx_add_crash_driver name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/crash/CrashDriver.cpp ${PROJECT_SOURCE_DIR}/tests/crash/CrashRows.cpp)
  target_link_libraries(${name} PRIVATE dx_dbf dx_platform)
endfunction()

function(dx_add_crash_runner name)
  add_library(${name} STATIC
    ${PROJECT_SOURCE_DIR}/tests/crash/CrashRun.cpp ${PROJECT_SOURCE_DIR}/tests/crash/CrashRows.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests/crash)
  target_link_libraries(${name} PUBLIC dx_dbf dx_platform Qt6::Core)
endfunction()
