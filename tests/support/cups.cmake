# dx_test_cups: a private print server for the printing tests (PrivateCups.h), and its own test.
find_package(Cups REQUIRED)
add_library(dx_test_cups STATIC ${CMAKE_CURRENT_LIST_DIR}/PrivateCups.cpp)
target_include_directories(dx_test_cups PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dx_test_cups PUBLIC Qt6::Core PRIVATE Cups::Cups)
target_compile_definitions(dx_test_cups PRIVATE DX_PRIVATE_CUPS_PPD="${CMAKE_CURRENT_LIST_DIR}/PrivateCups.ppd")

dx_add_test(private_cups_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrivateCupsTest.cpp
  LIBS dx_test_cups Qt6::PrintSupport Cups::Cups)
