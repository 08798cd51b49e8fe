# Raster images: CRgbImage over the imaging layer.
list(APPEND APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rgbimage.cpp)
list(APPEND APP_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/rgbimage_test.cpp)
