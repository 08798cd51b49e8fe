# The report document and its window (tree of elements beside the HTML page).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/report/reportdoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/reportviews.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_rdtest.cpp)
list(APPEND APP_LIBS report)
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_rdtests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_rdtests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
