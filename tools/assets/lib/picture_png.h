// Converting between indexed PNG images and picture files.
#pragma once

#include <string>

#include "file_bytes.h"
#include "gfx/picture.h"
#include "picture_bands.h"

// Turns an 8-bit (or smaller) indexed PNG into a picture file. The PNG's
// palette becomes the picture's, entries beyond it are 0. Fails with a reason
// for a PNG that cannot be read, is not indexed, is too large, or has a pixel
// value outside the band.
bool picture_from_png(const Bytes& png, PictureBand band, Bytes& picture, std::string& error);

// Turns a picture file into an 8-bit indexed PNG with all 256 palette entries.
bool picture_to_png(const Bytes& picture, Bytes& png, std::string& error);
