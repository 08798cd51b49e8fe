# Update links and the value update dialog.
list(APPEND PAGES_SOURCES inputupdate.cpp valuedlg.cpp)
list(APPEND PAGES_TESTS tests/update_link_test.cpp tests/update_dialog_test.cpp)
