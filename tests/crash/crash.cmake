# The crash driver (a test-only program, never installed) and the kill-and-check runner, shared by
# the crash tests and the crash benchmark.

# dx_use_crash_runner(TARGET PREFIX OUTPUT_DIR): builds <PREFIX>_crash_driver into OUTPUT_DIR and the
# runner library <PREFIX>_crash_runner, links TARGET with the runner and tells it where the driver and
# the dbfread check script are (DX_CRASH_DRIVER, DX_CRASH_CHECK_SCRIPT).
function(dx_use_crash_runner target prefix output_dir)
  set(dir ${PROJECT_SOURCE_DIR}/tests/crash)
  add_executable(${prefix}_crash_driver ${dir}/CrashDriver.cpp ${dir}/CrashRows.cpp)
  target_link_libraries(${prefix}_crash_driver PRIVATE dx_dbf dx_platform)
  set_target_properties(${prefix}_crash_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${output_dir})
  add_library(${prefix}_crash_runner STATIC ${dir}/CrashRun.cpp ${dir}/CrashRows.cpp)
  target_include_directories(${prefix}_crash_runner PUBLIC ${dir})
  target_link_libraries(${prefix}_crash_runner PUBLIC dx_dbf dx_platform Qt6::Core)
  target_link_libraries(${target} PRIVATE ${prefix}_crash_runner)
  add_dependencies(${target} ${prefix}_crash_driver)
  target_compile_definitions(${target} PRIVATE
    DX_CRASH_DRIVER="$<TARGET_FILE:${prefix}_crash_driver>" DX_CRASH_CHECK_SCRIPT="${dir}/check_tables.py")
endfunction()
