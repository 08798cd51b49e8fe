# The paged output document, the context document and the clipboard items.
list(APPEND PAGES_SOURCES pagedoc.cpp contextdoc.cpp serveritem.cpp)
list(APPEND PAGES_TESTS tests/pagedoc_test.cpp tests/pagedoc_clip_test.cpp)
list(APPEND PAGES_LIBS com)
