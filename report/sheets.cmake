# The report's sheets and their check grid.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gridctrl.cpp)
target_link_libraries(report PUBLIC ui gdi afx)
tramelo_test(report_sheet_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/gridctrl_test.cpp
  LIBS report)
