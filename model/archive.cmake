# Records of the model in the archive format: reading, writing, the old
# document versions and the checks on what a file hands over.
list(APPEND MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/archive_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/archive_loads.cpp)
list(APPEND MODEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/archive_current_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/archive_old_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/archive_damage_test.cpp)
