# The structure document: ".wgv" and ".srx" files, its commands and pictures.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tramodoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trees/treebaseview.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/document_test.cpp)
