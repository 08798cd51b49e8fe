# The application shell: splash window, about box, tip of the day, start
# choice, the online guide's launcher, the desktop registration, the program
# icon and toolbar images (SVG), and the example structure's generator.
find_package(Qt6 REQUIRED COMPONENTS Svg)

# The SVG drawings go into the program as text.
set(SHELL_SVG_NAMES splash about tip icon new open save print cut copy paste report help balance dimensions numbers)
set(SHELL_SVG_TABLE "")
foreach(n ${SHELL_SVG_NAMES})
  set(f ${CMAKE_CURRENT_LIST_DIR}/shell/images/${n}.svg)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
  file(READ ${f} svg)
  string(APPEND SHELL_SVG_TABLE "    {\"${n}\", R\"svg(${svg})svg\"},\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/shell/svgtable.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/shell_svgtable.cpp @ONLY)

# The tips file, shipped into the share folder beside the program.
configure_file(${CMAKE_CURRENT_LIST_DIR}/shell/tips.txt ${CMAKE_BINARY_DIR}/share/tramelo/TipFile COPYONLY)

list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_BINARY_DIR}/shell_svgtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/shellres.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/picturewnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/mainframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/wgvframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/aboutdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/tipdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/startchoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/guide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/desktopfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/portal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/install.cpp)
list(APPEND APP_LIBS Qt6::Svg)

# Tests of their own: they own the process's application object.
cmake_language(DEFER CALL tramelo_test app_shell_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/tests/shell_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shell/tests/desktopfiles_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shell/tests/portal_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shell/tests/mainframe_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shell/tests/wgvframe_test.cpp
  LIBS tramelo_app)
cmake_language(DEFER CALL target_compile_definitions app_shell_tests PRIVATE
  "PORTAL_EXAMPLE=\"${CMAKE_SOURCE_DIR}/data/examples/portal.wgv\""
  "SHELL_TIPS=\"${CMAKE_CURRENT_LIST_DIR}/shell/tips.txt\"")
if(TARGET quadrion)
  cmake_language(DEFER CALL add_dependencies app_shell_tests quadrion)
  cmake_language(DEFER CALL target_compile_definitions app_shell_tests PRIVATE
    "QUADRION_LIBRARY=\"$<TARGET_FILE:quadrion>\"")
endif()
cmake_language(DEFER CALL tramelo_realdisplay_test app_shell_rdtests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/tests/shell_rdtest.cpp LIBS tramelo_app)
cmake_language(DEFER CALL tramelo_realdisplay_test app_mainframe_rdtests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/tests/mainframe_rdtest.cpp LIBS tramelo_app)

# The example structure: made on the model's interface, stored in data/examples.
cmake_language(DEFER CALL add_executable tramelo-makeportal ${CMAKE_CURRENT_LIST_DIR}/shell/makeportal.cpp)
cmake_language(DEFER CALL target_link_libraries tramelo-makeportal PRIVATE tramelo_app)

# The installer's part: the shipped servers and the solver's chooser entry.
cmake_language(DEFER CALL add_executable tramelo-install ${CMAKE_CURRENT_LIST_DIR}/shell/installmain.cpp)
cmake_language(DEFER CALL target_link_libraries tramelo-install PRIVATE tramelo_app)
