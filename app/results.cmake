# The result tree, the chart property sheet and the result scaling; the
# editor's small settings dialogs, view pages, component chooser and the
# section values dialog.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/results/resultres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results/chartsheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results/resultscaledlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results/charttreeview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results/viewdialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settingsres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/onlinecalcdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/nodedofdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/beamsliderdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/viewpages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/componentselectdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/beamsectiondlg.cpp)
list(APPEND APP_LIBS reg)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/results_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/settings_test.cpp)
list(APPEND APP_RDTESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/results_rdtest.cpp)
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_rdtests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_rdtests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
