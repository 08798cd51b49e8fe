# The page view, its desktop page, the page frame and the application object.
list(APPEND PAGES_SOURCES desktoppage.cpp pageview.cpp)
list(APPEND PAGES_TESTS tests/pageview_test.cpp)
