# The page view, its desktop page, the page frame and the application object.
find_package(Qt6 REQUIRED COMPONENTS Svg)
list(APPEND PAGES_SOURCES desktoppage.cpp pageview.cpp pageframe.cpp)
list(APPEND PAGES_TESTS tests/pageview_test.cpp tests/pageframe_test.cpp)
list(APPEND PAGES_LIBS Qt6::Svg)

# The page frame, a page document and its view on a real display with real input.
tramelo_realdisplay_test(pages_view_rdtests SOURCES tests/pagehost_rdtest.cpp tests/pagehost.cpp LIBS pages)

# The host as a program of its own: pages_host [file.qvd].
add_executable(pages_host tests/pagehost_main.cpp tests/pagehost.cpp)
target_link_libraries(pages_host PRIVATE pages)
