# The report document and its window (tree of elements beside the HTML page).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/report/reportdoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/reportviews.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_rdtest.cpp)
list(APPEND APP_LIBS report)
