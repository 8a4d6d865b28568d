#include "gfx/surface.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies `count` pixels, leaving the destination where the source holds 0.
// Sixteen pixels at a time where the processor has SSE2; a row's last chunk
// overlaps the one before it instead of going pixel by pixel, which is safe
// because copying a keyed pixel twice gives the same result.
void copy_keyed_row(uint8_t* to, const uint8_t* from, int64_t count) {
    int64_t column = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto chunk16 = [&](int64_t at) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i key = _mm_cmpeq_epi8(source, zero);
        const int key_bits = _mm_movemask_epi8(key);
        if (key_bits == 0xFFFF) return;
        __m128i* target = reinterpret_cast<__m128i*>(to + at);
        if (key_bits == 0) {
            _mm_storeu_si128(target, source);
            return;
        }
        const __m128i kept = _mm_and_si128(key, _mm_loadu_si128(target));
        _mm_storeu_si128(target, _mm_or_si128(kept, _mm_andnot_si128(key, source)));
    };
    const auto chunk8 = [&](int64_t at) {
        const __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + at));
        const __m128i key = _mm_cmpeq_epi8(source, zero);
        __m128i* target = reinterpret_cast<__m128i*>(to + at);
        const __m128i kept = _mm_and_si128(key, _mm_loadl_epi64(target));
        _mm_storel_epi64(target, _mm_or_si128(kept, _mm_andnot_si128(key, source)));
    };
    if (count >= 16) {
        for (; column + 16 <= count; column += 16) chunk16(column);
        if (column < count) chunk16(count - 16);
        return;
    }
    if (count >= 8) {
        chunk8(0);
        chunk8(count - 8);
        return;
    }
#endif
    for (; column < count; ++column) {
        if (from[column] != 0) to[column] = from[column];
    }
}

// One row of a copy: keyed or plain.
void copy_row(uint8_t* to, const uint8_t* from, int64_t count, bool keyed) {
    if (keyed) {
        copy_keyed_row(to, from, count);
    } else {
        std::memmove(to, from, static_cast<size_t>(count));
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
    for (int32_t row = 0; row < height; ++row) {
        copy_row(dst.row(y + row) + x, src.row(src_rect.top + row) + src_rect.left, width, keyed);
    }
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
        for (int32_t row = 0; row < dst_height; ++row) {
            copy_row(dst.row(dst_rect.top + row) + dst_rect.left, src.row(src_rect.top + row) + src_rect.left,
                     dst_width, keyed);
        }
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
        copy_row(dst.row(dst_rect.top + dy) + dst_rect.left, scaled.data(), dst_width, keyed);
    }
    return true;
}
