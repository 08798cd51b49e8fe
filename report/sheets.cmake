# The report's property sheets and their check grid.
list(APPEND REPORT_SOURCES gridctrl.cpp propsheets.cpp)
list(APPEND REPORT_TESTS tests/gridctrl_test.cpp tests/propsheets_test.cpp)
list(APPEND REPORT_RDTESTS tests/propsheets_rdtest.cpp)
