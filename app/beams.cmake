# The beam list, the beam and component property sheets and the basic beam types.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/beams/beamres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/basicbeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/beampages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/beamsheets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/beamapply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/systemelementview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beams/viewsheets.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/beams/tests/beams_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/beams/tests/beams_rdtest.cpp)
list(APPEND APP_LIBS dao reg)
