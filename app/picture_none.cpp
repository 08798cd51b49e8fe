#include "app/picture.h"

// Without a recording device context and a raster image there is nothing to
// record a picture on.
std::unique_ptr<CTramoPicture> TramoCreatePicture() { return nullptr; }
