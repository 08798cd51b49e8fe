# Update links and the value update dialog.
list(APPEND PAGES_SOURCES inputupdate.cpp)
list(APPEND PAGES_TESTS tests/update_link_test.cpp)
