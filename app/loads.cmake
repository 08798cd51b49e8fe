# The load dialogs, the load-case and load-picture dialogs and the load tree.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/loads/loadres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/loaddlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/uniformdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/trapezdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/triangledlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/pointdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/polydlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/tempdlgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/settlementdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/dialogs/pickloaddlgs.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/loads/tests/loaddlg_test.cpp)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/loads/cases/loadcasepages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/cases/picturedlgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/cases/oldloadcase.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/loads/tests/loadcasedlg_test.cpp)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/loads/tree/loadtreeview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/viewdialogs.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/loads/tests/loadtree_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/loads/tests/loadtree_rdtest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loads/tests/loaddlgs_rdtest.cpp)
