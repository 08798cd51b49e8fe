# Dimension points that follow nodes, the model's update keys and links.
list(APPEND MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/wgvmasspunkt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvupdate.cpp)
list(APPEND MODEL_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/update_model_test.cpp)
list(APPEND MODEL_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/update_verb7_test.cpp)
