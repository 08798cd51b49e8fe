# The DXF picture output object and its property sheet.
list(APPEND PAGES_SOURCES dragdxf.cpp dxfsheet.cpp)
list(APPEND PAGES_TESTS tests/dxfpicture_test.cpp tests/damaged_records_test.cpp)
list(APPEND PAGES_LIBS dxf gdi)
