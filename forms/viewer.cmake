# The viewer's model additions: output rules, the requirements seam and the per-form settings.
target_sources(dx_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Requirements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerSettings.cpp
)
