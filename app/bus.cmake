# The program as a local server on the session bus: its classes registered
# into the build tree, and tests on a private bus that start it from there.
cmake_language(DEFER CALL tramelo_register_local_server tramelo
  "{D49501B4-D0CA-11CF-A36B-0000C0D27E64}" Tramelo.Document "Tramelo Document")
cmake_language(DEFER CALL tramelo_register_local_server tramelo
  "{F5A6AE69-6690-11D2-998E-96F1FE000000}" Kovalin.System Kovalin.System)
find_package(Qt6 REQUIRED COMPONENTS Core DBus)
find_program(TRAMELO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
tramelo_test(app_bus_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bus_program_test.cpp
  LIBS com Qt6::Core Qt6::DBus)
cmake_language(DEFER CALL add_dependencies app_bus_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_bus_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\""
  "PYTHON3_PATH=\"${TRAMELO_SYSTEM_PYTHON3}\""
  "BUS_BEAM_PY=\"${CMAKE_CURRENT_LIST_DIR}/tests/bus_beam.py\"")
if(TARGET quadrion)
  add_dependencies(app_bus_tests quadrion)
  target_compile_definitions(app_bus_tests PRIVATE "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
