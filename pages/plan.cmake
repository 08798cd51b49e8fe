# Drawing sheets: plan layouts, title blocks and the customer's sheet.
list(APPEND PAGES_SOURCES plan.cpp planmorlan.cpp)
list(APPEND PAGES_TESTS tests/plan_test.cpp tests/plan_pdf_test.cpp tests/plan_print_test.cpp)
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
list(APPEND PAGES_LIBS reg gdi Qt6::PrintSupport)

# The customer sheet's property pages on a real display with real input.
tramelo_realdisplay_test(pages_plan_rdtests SOURCES tests/plan_rdtest.cpp LIBS pages)
