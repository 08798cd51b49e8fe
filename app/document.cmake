# The structure document: ".wgv" and ".srx" files, its commands and pictures.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tramodoc.cpp)
if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/image.cmake)
  # Without the raster image the picture export has nothing to record on.
  list(APPEND APP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_none.cpp)
endif()
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/document_test.cpp)
