# The application object and the program tramelo.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tramoapp.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/program_test.cpp)
cmake_language(DEFER CALL add_executable tramelo ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
cmake_language(DEFER CALL target_link_libraries tramelo PRIVATE tramelo_app)
cmake_language(DEFER CALL add_dependencies app_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\"")
