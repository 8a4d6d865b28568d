/*
 * Creates 8-bit surfaces and copies, fills and stretches rectangles on them. Each drawing
 * operation first checks its rectangles with is_inside and returns false before a byte is written
 * if one does not fit. It then hands rows to copy_rows or memset, addressed as row(y) + x. The
 * stretch goes through a scratch row, except at equal sizes, where it becomes a plain copy.
 */
#include "pixels/surface.h"

#include <cstring>
#include <new>
#include <vector>

#include "pixels/pixel_rows.h"

namespace {

// Empty and inverted rectangles fail too, so callers may take widths and heights as positive; the
// stretch divides by them.
bool is_inside(const Surface& surface, const Rect& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= surface.width && rect.bottom <= surface.height;
}

}  // namespace

std::unique_ptr<Surface> make_surface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    try {
        auto surface = std::make_unique<Surface>();
        surface->width = width;
        surface->height = height;
        // Rows are padded to four bytes, as display memory often is, so that
        // code relying on pitch == width fails in tests.
        surface->pitch = (width + 3) & ~3;
        // A width of 5 gives a pitch of 8, leaving 3 unused bytes in each row. The product is
        // taken in size_t because pitch times height can exceed 32 bits.
        surface->pixels.assign(static_cast<size_t>(surface->pitch) * static_cast<size_t>(height), 0);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool blt_fast(Surface& dst, int32_t x, int32_t y, const Surface& src, const Rect& src_rect,
              bool use_src_key) {
    if (!is_inside(src, src_rect)) return false;
    // 64-bit, so that x + width below cannot overflow when x is close to the int32 limit.
    const int64_t width = static_cast<int64_t>(src_rect.right) - src_rect.left;
    const int64_t height = static_cast<int64_t>(src_rect.bottom) - src_rect.top;
    if (x < 0 || y < 0 || x + width > dst.width || y + height > dst.height) return false;
    const bool keyed = use_src_key && src.has_color_key;
    // A copy within one surface passes apart as false even when its two rectangles do not touch.
    copy_rows(dst.row(y) + x, dst.pitch, src.row(src_rect.top) + src_rect.left, src.pitch, width, height, keyed,
              &dst != &src);
    return true;
}

bool blt_fill(Surface& dst, uint8_t index, const Rect* rect) {
    const Rect whole{0, 0, dst.width, dst.height};
    const Rect& area = rect != nullptr ? *rect : whole;
    if (!is_inside(dst, area)) return false;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::memset(dst.row(y) + area.left, index, static_cast<size_t>(area.right - area.left));
    }
    return true;
}

bool blt_stretch_keyed(Surface& dst, const Rect& dst_rect, const Surface& src, const Rect& src_rect) {
    if (!is_inside(dst, dst_rect) || !is_inside(src, src_rect)) return false;
    const int32_t dst_width = dst_rect.right - dst_rect.left;
    const int32_t dst_height = dst_rect.bottom - dst_rect.top;
    const int32_t src_width = src_rect.right - src_rect.left;
    const int32_t src_height = src_rect.bottom - src_rect.top;
    const bool keyed = src.has_color_key;
    if (dst_width == src_width && dst_height == src_height) {
        copy_rows(dst.row(dst_rect.top) + dst_rect.left, dst.pitch, src.row(src_rect.top) + src_rect.left, src.pitch,
                  dst_width, dst_height, keyed, &dst != &src);
        return true;
    }
    // Destination pixel d shows source pixel d * src / dst (rounded down).
    // Each source row is scaled once into `scaled`, the column stepped by a
    // whole and a fractional step instead of divided, and then copied to
    // every destination row that shows it.
    std::vector<uint8_t> scaled(static_cast<size_t>(dst_width));
    const int32_t column_step = src_width / dst_width;
    const int32_t column_remainder = src_width % dst_width;
    // Matches no source row, as src_rect.top is at least 0, so the first pass always scales.
    int64_t scaled_row = -1;
    for (int32_t dy = 0; dy < dst_height; ++dy) {
        const int64_t source_row = src_rect.top + static_cast<int64_t>(dy) * src_height / dst_height;
        if (source_row != scaled_row) {
            const uint8_t* from = src.row(static_cast<int32_t>(source_row)) + src_rect.left;
            int32_t column = 0;
            int32_t fraction = 0;
            // From 3 columns to 5 the step is 0 and the remainder 3: after each pixel fraction is
            // 3, 1, 4, 2, 0, so columns 0, 0, 1, 1, 2 are read. The remainder is below dst_width,
            // so one subtraction is enough.
            for (int32_t dx = 0; dx < dst_width; ++dx) {
                scaled[static_cast<size_t>(dx)] = from[column];
                column += column_step;
                fraction += column_remainder;
                if (fraction >= dst_width) {
                    fraction -= dst_width;
                    ++column;
                }
            }
            scaled_row = source_row;
        }
        // A single row needs no pitch, and scaled is a separate buffer, hence apart.
        copy_rows(dst.row(dst_rect.top + dy) + dst_rect.left, 0, scaled.data(), 0, dst_width, 1, keyed, true);
    }
    return true;
}
