# Update links and the value update dialog.
list(APPEND PAGES_SOURCES inputupdate.cpp valuedlg.cpp)
list(APPEND PAGES_TESTS tests/update_link_test.cpp tests/update_dialog_test.cpp)

# The value update dialog with real input.
tramelo_realdisplay_test(pages_update_rdtests SOURCES tests/update_dialog_rdtest.cpp LIBS pages)
