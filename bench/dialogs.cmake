# The form selection and Open Form dialogs on a form map of 2,000 rows and 5,000 saved forms.
dx_add_bench(bench_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_dialogs.cpp LIBS dx_dialogs dx_commands)
