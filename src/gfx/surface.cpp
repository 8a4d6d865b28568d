// PLACEHOLDER: replaced by the Part that owns this file.
#include "gfx/surface.h"

std::unique_ptr<Surface> make_surface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto s = std::make_unique<Surface>();
    s->width = width; s->height = height; s->pitch = width;
    s->pixels.assign(static_cast<size_t>(width) * height, 0);
    return s;
}
bool blt_fast(Surface&, int32_t, int32_t, const Surface&, const Rect&, bool) { return false; }
bool blt_fill(Surface&, uint8_t, const Rect*) { return false; }
bool blt_stretch_keyed(Surface&, const Rect&, const Surface&, const Rect&) { return false; }
