# Automation objects of the model and the creatable "Kovalin.System".
list(APPEND MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/automation.cpp)
list(APPEND MODEL_LIBS com reg)
list(APPEND MODEL_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/automation_test.cpp)
