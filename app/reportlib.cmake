# The report library in the program: its resources, and the report of a
# real structure document generated through the document's own interface.
list(APPEND APP_LIBS report)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/reportlib_test.cpp)
