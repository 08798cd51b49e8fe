# Shared main of all test executables (headless, fresh configuration folder).
add_library(tramelo_testmain STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
target_link_libraries(tramelo_testmain PUBLIC GTest::gtest)

# tramelo_test(NAME SOURCES file... LIBS lib...)
# One GoogleTest executable per library, discovered into ctest.
function(tramelo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tramelo_testmain GTest::gtest)
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
