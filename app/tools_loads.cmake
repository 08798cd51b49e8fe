# The input tools for loads, and those for the view, activation and
# dimension chains.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/newload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/pickload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/editload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/moveload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/scaleload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/deleteload.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/tests/loadtools_test.cpp)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/zoomwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/pan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/pickflash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/masskette.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/tests/viewtools_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/loads/tests/loadtools_rdtest.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/view/tests/viewtools_rdtest.cpp)
