# Pictures and files of other programs on pages, paste and drop on the page view.
list(APPEND PAGES_SOURCES rectitem.cpp pageitemview.cpp)
list(APPEND PAGES_TESTS tests/items_test.cpp tests/pageview_items_test.cpp)
tramelo_realdisplay_test(pages_items_rdtests SOURCES tests/items_rdtest.cpp tests/pagehost.cpp LIBS pages)
