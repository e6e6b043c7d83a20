# Helpers that every folder uses to declare its tests, fuzz targets and benchmarks.

# dx_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A GoogleTest program whose main creates the QApplication, runs offscreen and gives every run
# fresh HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR folders. Every source sees the one printer of
# QString (tests/support/QStringPrinter.h), so failures show text.
function(dx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE dx_testsupport ${T_LIBS})
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QStringPrinter.h)
  target_compile_definitions(${name} PRIVATE
    DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

# The fuzz runner script, copied at configure time so that a missing script fails the configure step.
configure_file(${CMAKE_CURRENT_LIST_DIR}/RunFuzzer.cmake ${CMAKE_BINARY_DIR}/cmake/RunFuzzer.cmake COPYONLY)

# dx_add_fuzzer(NAME SOURCES fuzz_x.cpp LIBS lib CORPUS dir [dir...] [RUNS n] [LIMITS option...])
# With clang (DX_FUZZ) a libFuzzer program run for a bounded number of runs over its corpus, under
# libFuzzer's memory LIMITS (default -rss_limit_mb=4096);
# with g++ the same entry point linked to a replay driver, so the corpus runs as an ordinary test.
function(dx_add_fuzzer name)
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS;CORPUS;DEPENDS;LIMITS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  if(NOT F_LIMITS)
    set(F_LIMITS -rss_limit_mb=4096)
  endif()
  if(DX_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DWORK=${work}
              "-DCORPUS=${F_CORPUS}" -DRUNS=${F_RUNS} "-DLIMITS=${F_LIMITS}"
              -P ${CMAKE_BINARY_DIR}/cmake/RunFuzzer.cmake)
  else()
    add_executable(${name}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_CORPUS})
  endif()
  if(F_DEPENDS)
    if(DX_FUZZ)
      add_dependencies(${name} ${F_DEPENDS})
    else()
      add_dependencies(${name}_replay ${F_DEPENDS})
    endif()
  endif()
endfunction()

# dx_add_bench(NAME SOURCES b.cpp LIBS lib)
# A benchmark program; it prints its own figures and is never run by the tests.
function(dx_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_compile_definitions(${name} PRIVATE
    DX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
