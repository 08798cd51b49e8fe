# The arch generators of the structural system and the tests of the editing
# operations (components, splitting, hinges, arches).
list(APPEND MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wgvarch.cpp)
list(APPEND MODEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/edit_arch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/edit_split_test.cpp)
