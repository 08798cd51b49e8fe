# The graphic input framework: view, rasters, dimension chains, background
# layers, draggers and the ready-made input actions.
list(APPEND PAGES_SOURCES inputview.cpp raster.cpp massketten.cpp background.cpp lasso.cpp dragger.cpp
     polyinput.cpp zoom.cpp)
list(APPEND PAGES_TESTS tests/inputview_test.cpp)
list(APPEND PAGES_LIBS gdi qvbas dxf)
