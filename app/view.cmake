# The structure view: its drawing and picking, the selection set, the base
# and table of the input tools, and the editing commands.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/view/wgvselection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/wgvinput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/wgvview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/wgvedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/wgvtools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/beamapply.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/view/tests/view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view/tests/view_edit_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/view/tests/view_rdtest.cpp)
