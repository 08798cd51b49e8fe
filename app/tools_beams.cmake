# The tools that add beams (one, a chain) and turn a beam into an arch, with
# their dialogs.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/beamtoolres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/valuecorrectiondlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/createbeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/polygonbeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/arches/arcdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/arches/roundarch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/arches/pointedarch.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/tests/beamtools_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/arches/tests/archtools_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/tests/beamtools_rdtest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/beams/tests/portal_rdtest.cpp)
