# The editing tools on nodes, beams and components.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tools/edittools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/nodes/supporttool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/nodes/movenodetool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/nodes/nodeloadtool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/splitbeamtool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/beamhingetool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/beamsectiontool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/stiffnesstool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/movebeamtool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/deletetool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/parts/moveparttool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/parts/rotateparttool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/parts/copyparttool.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/nodes/tests/nodetools_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beam/tests/beamtools_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/parts/tests/parttools_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/tests/edittools_rdtest.cpp)
