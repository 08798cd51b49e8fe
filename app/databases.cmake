# The databases: cross sections, materials and basic beam types; the dialogs
# with the table controls and the page "Datenbanken".
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/databases/dbpaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/databases/tablectl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/databases/dbdialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/databases/propappdb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/databases/dbresources.cpp)
list(APPEND APP_LIBS reg)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/databases/tests/databases_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/databases/tests/databases_rdtest.cpp)
find_package(SQLite3 REQUIRED)
# The program and its tests need the shipped files and the control library.
cmake_language(DEFER CALL tramelo_databases_depend)
function(tramelo_databases_depend)
  foreach(t tramelo_app app_tests app_rdtests)
    if(TARGET ${t})
      add_dependencies(${t} tramelo_databases cross)
    endif()
  endforeach()
  foreach(t app_tests app_rdtests)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE dao SQLite::SQLite3)
      target_compile_definitions(${t} PRIVATE CROSS_PATH="$<TARGET_FILE:cross>")
    endif()
  endforeach()
endfunction()
