# Nodes, supports, beams, results and the structural system.
list(APPEND MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/wgvobject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvdof.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvvertex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvbalken.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvmaterial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvquerschnitt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvverlauf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bauteil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wgvsystem.cpp)
list(APPEND MODEL_LIBS afx gdi qvbas curves ui pages)
list(APPEND MODEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_object_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_node_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_beam_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_curve_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_system_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_component_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/core_image_test.cpp)
# The calculation driver; its tests run the real solver server.
list(APPEND MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wgvcalc.cpp)
list(APPEND MODEL_LIBS com)
list(APPEND MODEL_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/driver_calc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/driver_signs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/driver_drawn_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/driver_split_test.cpp)
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies model_tests quadrion)
  cmake_language(DEFER CALL target_compile_definitions model_tests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
