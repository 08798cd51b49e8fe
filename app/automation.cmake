# The document's automation interface; its tests calculate with the real solver.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tramoauto.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/automation_test.cpp)
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_tests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_tests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
