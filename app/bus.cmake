# The program's classes over a private session bus: the processes they get,
# clients that leave, calls that fail.
find_package(Qt6 REQUIRED COMPONENTS Core DBus)
find_program(TRAMELO_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
tramelo_test(app_bus_class_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bus_classes_test.cpp
  LIBS com Qt6::Core Qt6::DBus)
cmake_language(DEFER CALL add_dependencies app_bus_class_tests tramelo)
cmake_language(DEFER CALL target_compile_definitions app_bus_class_tests PRIVATE
  "TRAMELO_PROGRAM=\"$<TARGET_FILE:tramelo>\""
  "PYTHON3_PATH=\"${TRAMELO_SYSTEM_PYTHON3}\""
  "BUS_LEAVE_PY=\"${CMAKE_CURRENT_LIST_DIR}/tests/bus_leave.py\"")
if(TARGET quadrion)
  add_dependencies(app_bus_class_tests quadrion)
  target_compile_definitions(app_bus_class_tests PRIVATE "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
