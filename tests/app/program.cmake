# The program's pieces in the test process; the pictures of the quick-start window and the About box
# land in this folder of the build tree.
dx_add_test(program_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StartModeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DextrelAppTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewFormPrefillTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DextrelMainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuickStartTest.cpp
  LIBS dx_program)
add_dependencies(program_tests sample_data)

# The tests' automation client: one bus connection, commands on standard input, events printed.
add_executable(dxauto ${CMAKE_CURRENT_LIST_DIR}/dxauto.cpp)
target_link_libraries(dxauto PRIVATE Qt6::DBus)
set_target_properties(dxauto PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)

# Registration, activation and release on a session bus of the test's own: dbus-run-session starts it
# with a data folder of its own, where the program's activation file goes, and stops it afterwards.
set(dx_bus_home ${CMAKE_CURRENT_BINARY_DIR}/bus)
file(MAKE_DIRECTORY ${dx_bus_home}/data/dbus-1/services ${dx_bus_home}/home ${dx_bus_home}/config)
add_executable(program_bus_tests ${CMAKE_CURRENT_LIST_DIR}/ProgramBusTest.cpp)
target_link_libraries(program_bus_tests PRIVATE dx_testsupport dx_program)
target_compile_definitions(program_bus_tests PRIVATE
  DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(program_bus_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
add_dependencies(program_bus_tests dextrel dxauto sample_data)
add_test(NAME program_bus_tests COMMAND dbus-run-session -- $<TARGET_FILE:program_bus_tests>)
set_tests_properties(program_bus_tests PROPERTIES TIMEOUT 600 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;HOME=${dx_bus_home}/home;XDG_CONFIG_HOME=${dx_bus_home}/config;XDG_DATA_HOME=${dx_bus_home}/data;DX_BUS_DATA_HOME=${dx_bus_home}/data;DX_MESSAGE_LOG=${dx_bus_home}/boxes.log")

# The automation objects on a session bus of the test's own: frame and server in the test process,
# dxauto clients beside it.
add_executable(automation_bus_tests ${CMAKE_CURRENT_LIST_DIR}/AutomationBusTest.cpp)
target_link_libraries(automation_bus_tests PRIVATE dx_testsupport dx_program)
target_compile_options(automation_bus_tests PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QStringPrinter.h)
target_compile_definitions(automation_bus_tests PRIVATE
  DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(automation_bus_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
add_dependencies(automation_bus_tests dxauto sample_data)
add_test(NAME automation_bus_tests COMMAND dbus-run-session -- $<TARGET_FILE:automation_bus_tests>)
set_tests_properties(automation_bus_tests PROPERTIES TIMEOUT 600 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
