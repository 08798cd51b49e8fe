# Loads, load pictures and load cases, the old numbered load model, result
# display settings and charts.
list(APPEND MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/wgvlast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvlastpunkt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvlastlinie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvlastpoly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvlasttemp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loadpicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loadcase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lastfall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/systemverlauf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/charts.cpp)
list(APPEND MODEL_LIBS afx gdi qvbas curves)
list(APPEND MODEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_base_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_point_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_split_test.cpp)
list(APPEND MODEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_other_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_picture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_chart_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/loads_lastfall_test.cpp)
