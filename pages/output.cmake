# Output objects, pages and their layouts.
list(APPEND PAGES_SOURCES outputobject.cpp updatekey.cpp pagelayout.cpp header.cpp footer.cpp page.cpp resulttable.cpp textobject.cpp diagram.cpp)
list(APPEND PAGES_TESTS tests/output_object_test.cpp tests/output_page_test.cpp tests/output_table_test.cpp tests/output_text_test.cpp tests/output_diagram_test.cpp)
list(APPEND PAGES_LIBS gdi qvbas curves)
