# Every build option of the project lives here.
option(DX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DX_WERROR "Treat warnings as errors" OFF)
option(DX_BUILD_TESTS "Build the tests" ON)
option(DX_BUILD_BENCH "Build the benchmarks" ON)
option(DX_FUZZ "Build the libFuzzer targets with clang (no tests, no program)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Everything the program loads or reads at run time sits in one folder, so it runs from the build tree.
set(DX_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${DX_OUTPUT_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${DX_OUTPUT_DIR})
set(DX_DATA_DIR ${DX_OUTPUT_DIR}/Data)

add_compile_options(-Wall -Wextra -Wshadow)
if(DX_WERROR)
  add_compile_options(-Werror)
endif()
# Rounding rules depend on exact IEEE arithmetic.
add_compile_options(-fno-fast-math)
add_compile_definitions(POINTERHOLDER_TRANSITION=4 QT_NO_KEYWORDS)

if(DX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(DX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DX_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(DX_BUILD_TESTS OFF)
  set(DX_BUILD_BENCH OFF)
endif()

set(CMAKE_AUTOMOC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport DBus Test)
find_package(qpdf REQUIRED)
if(DX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DX_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

# The generated sample data folder of the development build; fuzz corpora of the definition readers
# are taken from it.
set(DX_SAMPLE_DATA_DIR "${DX_DATA_DIR}" CACHE PATH "Sample data folder used as an extra fuzz corpus")
