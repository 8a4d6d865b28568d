#include "gfx/surface.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Source pixels over the destination's where they are not 0: a blend
// without branches, for sprites mix key and colour in every chunk.
inline __m128i keyed_over(__m128i source, __m128i target) {
    const __m128i key = _mm_cmpeq_epi8(source, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(key, target), _mm_andnot_si128(key, source));
}

inline void keyed_chunk16(uint8_t* to, const uint8_t* from) {
    __m128i* target = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(target, keyed_over(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)),
                                        _mm_loadu_si128(target)));
}

inline void keyed_chunk8(uint8_t* to, const uint8_t* from) {
    __m128i* target = reinterpret_cast<__m128i*>(to);
    _mm_storel_epi64(target, keyed_over(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)),
                                        _mm_loadl_epi64(target)));
}
#endif

// Copies width x height pixels row by row, leaving the destination where the
// source holds 0. Sixteen pixels at a time where the processor has SSE2; a
// row's last chunk overlaps the one before it instead of going pixel by
// pixel, which is safe because copying a keyed pixel twice gives the same
// result. The choice by width is made once, not for every row.
void copy_keyed_rows(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width,
                     int64_t height) {
#if defined(__SSE2__)
    if (width >= 16 && width <= 32) {  // most sprites: two chunks a row
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            keyed_chunk16(to, from);
            keyed_chunk16(to + width - 16, from + width - 16);
        }
        return;
    }
    if (width >= 16) {
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            int64_t column = 0;
            for (; column + 16 <= width; column += 16) keyed_chunk16(to + column, from + column);
            if (column < width) keyed_chunk16(to + width - 16, from + width - 16);
        }
        return;
    }
    if (width >= 8) {
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            keyed_chunk8(to, from);
            keyed_chunk8(to + width - 8, from + width - 8);
        }
        return;
    }
#endif
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        for (int64_t column = 0; column < width; ++column) {
            if (from[column] != 0) to[column] = from[column];
        }
    }
}

// A copy of width x height pixels: keyed or plain.
void copy_rows(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width,
               int64_t height, bool keyed) {
    if (keyed) {
        copy_keyed_rows(to, to_pitch, from, from_pitch, width, height);
        return;
    }
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        std::memmove(to, from, static_cast<size_t>(width));
    }
}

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
        surface->pixels.assign(static_cast<size_t>(surface->pitch) * static_cast<size_t>(height), 0);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool blt_fast(Surface& dst, int32_t x, int32_t y, const Surface& src, const Rect& src_rect,
              bool use_src_key) {
    if (!is_inside(src, src_rect)) return false;
    const int64_t width = static_cast<int64_t>(src_rect.right) - src_rect.left;
    const int64_t height = static_cast<int64_t>(src_rect.bottom) - src_rect.top;
    if (x < 0 || y < 0 || x + width > dst.width || y + height > dst.height) return false;
    const bool keyed = use_src_key && src.has_color_key;
    copy_rows(dst.row(y) + x, dst.pitch, src.row(src_rect.top) + src_rect.left, src.pitch, width, height, keyed);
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
                  dst_width, dst_height, keyed);
        return true;
    }
    // Destination pixel d shows source pixel d * src / dst (rounded down).
    // Each source row is scaled once into `scaled`, the column stepped by a
    // whole and a fractional step instead of divided, and then copied to
    // every destination row that shows it.
    std::vector<uint8_t> scaled(static_cast<size_t>(dst_width));
    const int32_t column_step = src_width / dst_width;
    const int32_t column_remainder = src_width % dst_width;
    int64_t scaled_row = -1;
    for (int32_t dy = 0; dy < dst_height; ++dy) {
        const int64_t source_row = src_rect.top + static_cast<int64_t>(dy) * src_height / dst_height;
        if (source_row != scaled_row) {
            const uint8_t* from = src.row(static_cast<int32_t>(source_row)) + src_rect.left;
            int32_t column = 0;
            int32_t fraction = 0;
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
        copy_rows(dst.row(dst_rect.top + dy) + dst_rect.left, 0, scaled.data(), 0, dst_width, 1, keyed);
    }
    return true;
}
