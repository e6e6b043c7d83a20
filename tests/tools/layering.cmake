# The layering check on the source tree, and on a small tree whose lower folder includes a higher one,
# which it must refuse.
add_test(NAME layering COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/check-layers.py ${PROJECT_SOURCE_DIR})
add_test(NAME layering_refuses_a_climbing_include
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/check-layers.py ${CMAKE_CURRENT_SOURCE_DIR}/layering/climbs)
set_tests_properties(layering_refuses_a_climbing_include PROPERTIES
  PASS_REGULAR_EXPRESSION "low/Low.h:2: includes high/High.h: high lies above low")
# The floors of platform/ with a fault of each kind planted: a climb, a room's include of one beside it, and
# an outside library a room keeps out, directly and through the project's headers. Every fault, and nothing
# else, is reported.
add_test(NAME layering_refuses_planted_includes
  COMMAND /bin/sh -c "/usr/bin/python3 '${PROJECT_SOURCE_DIR}/tools/check-layers.py' . | diff -u expected-faults.txt -"
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/layering/planted)
