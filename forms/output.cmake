# dx_output: the output devices (canvas contract, PDF devices, the printer with its progress dialog)
# and the viewer's printing.
find_package(Cups REQUIRED)

add_library(dx_output STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrintProgressDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPageSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerPrinting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDeviceCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevicePDF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevicePrinter.cpp
)
target_include_directories(dx_output PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_output PUBLIC dx_forms Qt6::Widgets Qt6::PrintSupport PRIVATE dx_pdfform Cups::Cups)
