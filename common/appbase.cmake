# dx_appbase: unique file names and named paths, the log, the launcher, user preferences and settings,
# agency information and users, and the application object base.
add_library(dx_appbase STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppObjs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVL_LoggerObj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserPrefs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Aplaunch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVapplch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AgencyInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AgencyContacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Qvlapp.cpp)
target_include_directories(dx_appbase PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dx_appbase PUBLIC dx_dbf dx_common dx_platform Qt6::Core)
