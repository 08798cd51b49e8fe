# The report library in the program: its resources, and the report of a
# real structure document generated through the document's own interface.
list(APPEND APP_LIBS report)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/reportlib_test.cpp)

# The report through the bridge's client proxy, in a process of its own (the
# bus test owns the Qt application of its process).
cmake_language(DEFER CALL tramelo_test app_reportbus_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/reportbus_test.cpp
  LIBS tramelo_app Qt6::Core Qt6::DBus)
cmake_language(DEFER CALL add_dependencies app_reportbus_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_reportbus_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\"")
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_reportbus_tests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_reportbus_tests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
