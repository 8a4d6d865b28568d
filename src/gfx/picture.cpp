// PLACEHOLDER: replaced by the Part that owns this file.
#include "gfx/picture.h"

bool decode_picture(const uint8_t*, size_t, PictureImage&) { return false; }
void unpack_pixels(const uint8_t*, size_t, uint8_t*, size_t) {}
std::unique_ptr<Surface> load_picture(Game&, const char*, uint8_t) { return nullptr; }
bool draw_picture_into(Game&, const char*, Surface&, uint8_t) { return false; }
bool load_picture_palette(Game&, const char*, int, int) { return false; }
