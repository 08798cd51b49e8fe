# The application object and the program tramelo.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tramoapp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/systemclass.cpp)
list(APPEND APP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/program_test.cpp)
cmake_language(DEFER CALL add_executable tramelo ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
cmake_language(DEFER CALL target_link_libraries tramelo PRIVATE tramelo_app)
# The build tree's registry and bus services name the program as the server
# of both classes.
cmake_language(DEFER CALL tramelo_register_local_server tramelo
  "{D49501B4-D0CA-11CF-A36B-0000C0D27E64}" Tramelo.Document "Tramelo Document")
cmake_language(DEFER CALL tramelo_register_local_server tramelo
  "{F5A6AE69-6690-11D2-998E-96F1FE000000}" Kovalin.System)
cmake_language(DEFER CALL add_dependencies app_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\""
  "PORTAL_EXAMPLE=\"${CMAKE_SOURCE_DIR}/data/examples/portal.wgv\"")

# The program over a private session bus, in a process of its own (the bus
# test owns the Qt application of its process).
find_package(Qt6 REQUIRED COMPONENTS Core DBus)
cmake_language(DEFER CALL tramelo_test app_bus_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bus_test.cpp
  LIBS tramelo_app Qt6::Core Qt6::DBus)
cmake_language(DEFER CALL add_dependencies app_bus_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_bus_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\""
  "BUS_BEAM_PY=\"${CMAKE_CURRENT_LIST_DIR}/tests/bus_beam.py\"")
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_bus_tests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_bus_tests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()

# Show over the bus, on a real display.
cmake_language(DEFER CALL tramelo_realdisplay_test app_bus_rdtests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bus_show_rdtest.cpp LIBS tramelo_app Qt6::Core Qt6::DBus)
cmake_language(DEFER CALL add_dependencies app_bus_rdtests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_bus_rdtests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\"")
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_bus_rdtests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_bus_rdtests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()

# A new user's first session with the real program on a real display.
cmake_language(DEFER CALL tramelo_realdisplay_test app_session_rdtests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/firstsession_rdtest.cpp LIBS tramelo_app)
cmake_language(DEFER CALL add_dependencies app_session_rdtests tramelo tramelo-install)
cmake_language(DEFER CALL target_compile_definitions app_session_rdtests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\""
  "TRAMELO_INSTALL=\"$<TARGET_FILE:tramelo-install>\""
  "PORTAL_EXAMPLE=\"${CMAKE_SOURCE_DIR}/data/examples/portal.wgv\"")
if(TARGET quadrion AND TARGET cross)
  cmake_language(DEFER CALL add_dependencies app_session_rdtests quadrion cross)
  cmake_language(DEFER CALL target_compile_definitions app_session_rdtests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"" "CROSS_LIBRARY=\"$<TARGET_FILE:cross>\"")
endif()
