#include "pixels/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WENDRIX2_WIDE_REGISTERS 1
#endif

using std::ptrdiff_t;

namespace {

#if defined(__SSE2__)
// Source pixels over the destination's where they are not 0: a blend
// without branches, for sprites mix key and colour in every chunk.
inline __m128i keyed_over(__m128i source, __m128i target) {
    const __m128i key = _mm_cmpeq_epi8(source, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(key, target), _mm_andnot_si128(key, source));
}

inline __m128i load16(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline __m128i load8(const uint8_t* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); }
inline void store16(uint8_t* at, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); }
inline void store8(uint8_t* at, __m128i value) { _mm_storel_epi64(reinterpret_cast<__m128i*>(at), value); }

inline void keyed_chunk16(uint8_t* to, const uint8_t* from) { store16(to, keyed_over(load16(from), load16(to))); }

// A row of 16 to 32 pixels as two chunks that may overlap. Both are read
// before either is written: reading back part of a store just made stalls
// the processor many cycles, and the overlap comes out the same either way.
inline void keyed_row_two16(uint8_t* to, const uint8_t* from, int64_t width) {
    const __m128i first = keyed_over(load16(from), load16(to));
    const __m128i last = keyed_over(load16(from + width - 16), load16(to + width - 16));
    store16(to, first);
    store16(to + width - 16, last);
}

inline void keyed_row_two8(uint8_t* to, const uint8_t* from, int64_t width) {
    const __m128i first = keyed_over(load8(from), load8(to));
    const __m128i last = keyed_over(load8(from + width - 8), load8(to + width - 8));
    store8(to, first);
    store8(to + width - 8, last);
}
#endif

#if defined(WENDRIX2_WIDE_REGISTERS)
// Rows of at least 32 pixels, 32 at a time, the last chunk overlapping the
// one before: for rows of a few hundred pixels, as the view is copied, this
// runs about as fast as one copy of the whole block, where a memmove per row
// costs up to twice that. Only for surfaces that do not overlap.
__attribute__((target("avx2"))) void copy_wide_rows_avx2(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from,
                                                         ptrdiff_t from_pitch, int64_t width, int64_t height) {
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        int64_t column = 0;
        for (; column + 128 <= width; column += 128) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column + 32));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column + 64));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column + 96));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + column), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + column + 32), b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + column + 64), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + column + 96), d);
        }
        for (; column + 32 <= width; column += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + column),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column)));
        }
        if (column < width) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + width - 32),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + width - 32)));
        }
    }
}

// Source pixels over the destination's where they are not 0, 32 at a time.
__attribute__((target("avx2"))) inline __m256i keyed_over32(const uint8_t* from, const uint8_t* to) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
    return _mm256_blendv_epi8(source, target, _mm256_cmpeq_epi8(source, _mm256_setzero_si256()));
}

__attribute__((target("avx2"))) inline void store32(uint8_t* at, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

#endif

}  // namespace

// Copies width x height pixels row by row, leaving the destination where the
// source holds 0. Sixteen pixels at a time where the processor has SSE2; a
// row's last chunk overlaps the one before it instead of going pixel by
// pixel, which is safe because copying a keyed pixel twice gives the same
// result. The choice by width is made once, not for every row.
void copy_keyed_rows_sse2(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width,
                     int64_t height) {
#if defined(__SSE2__)
    if (width >= 16 && width <= 32) {  // most sprites: two chunks a row
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            keyed_row_two16(to, from, width);
        }
        return;
    }
    if (width >= 16) {
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            int64_t column = 0;
            for (; column + 32 <= width; column += 16) keyed_chunk16(to + column, from + column);
            keyed_row_two16(to + column, from + column, width - column);
        }
        return;
    }
    if (width >= 8) {
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            keyed_row_two8(to, from, width);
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

#if defined(WENDRIX2_WIDE_REGISTERS)
// Rows of 32 pixels or more, 32 at a time, the last chunk overlapping the one
// before and read before that one is written (as in the 16-pixel rows: a
// read of part of a store just made stalls). Narrower rows as with SSE2.
__attribute__((target("avx2"))) void copy_keyed_rows_avx2(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from,
                                                          ptrdiff_t from_pitch, int64_t width, int64_t height) {
    if (width < 16) {
        copy_keyed_rows_sse2(to, to_pitch, from, from_pitch, width, height);
        return;
    }
    if (width < 32) {
        for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
            keyed_row_two16(to, from, width);
        }
        return;
    }
    const int64_t last = width - 32;
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        const __m256i last_chunk = keyed_over32(from + last, to + last);
        for (int64_t column = 0; column < last; column += 32) {
            store32(to + column, keyed_over32(from + column, to + column));
        }
        store32(to + last, last_chunk);
    }
}

bool processor_has_avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#else
void copy_keyed_rows_avx2(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width,
                          int64_t height) {
    copy_keyed_rows_sse2(to, to_pitch, from, from_pitch, width, height);
}

bool processor_has_avx2() { return false; }
#endif

#if defined(WENDRIX2_WIDE_REGISTERS)
__attribute__((target("avx512f,avx512bw,avx512vl"))) void copy_keyed_rows_avx512(
    uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width, int64_t height) {
    // 32 pixels a step; the last step of a row masks off what lies beyond it,
    // so nothing outside the block is read or written.
    const int64_t last = (width - 1) / 32 * 32;
    const __mmask32 tail = static_cast<__mmask32>(~0u >> (32 - (width - last)));
    const __m256i zero = _mm256_setzero_si256();
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        for (int64_t column = 0; column < last; column += 32) {
            const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + column));
            _mm256_mask_storeu_epi8(to + column, _mm256_cmpneq_epi8_mask(source, zero), source);
        }
        const __m256i source = _mm256_maskz_loadu_epi8(tail, from + last);
        _mm256_mask_storeu_epi8(to + last, _mm256_mask_cmpneq_epi8_mask(tail, source, zero), source);
    }
}

bool keyed_rows_avx512_supported() {
    static const bool supported = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return supported;
}
#else
void copy_keyed_rows_avx512(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch,
                            int64_t width, int64_t height) {
    copy_keyed_rows_sse2(to, to_pitch, from, from_pitch, width, height);
}

bool keyed_rows_avx512_supported() { return false; }
#endif

void copy_rows(uint8_t* to, ptrdiff_t to_pitch, const uint8_t* from, ptrdiff_t from_pitch, int64_t width,
               int64_t height, bool keyed, [[maybe_unused]] bool apart) {
    if (keyed) {
        // Chosen once: sprites are many and small, and each copy would ask again.
        static const auto fastest_keyed_rows = keyed_rows_avx512_supported() ? copy_keyed_rows_avx512
                                               : processor_has_avx2() ? copy_keyed_rows_avx2
                                                                              : copy_keyed_rows_sse2;
        fastest_keyed_rows(to, to_pitch, from, from_pitch, width, height);
        return;
    }
#if defined(WENDRIX2_WIDE_REGISTERS)
    if (apart && width >= 32 && processor_has_avx2()) {
        copy_wide_rows_avx2(to, to_pitch, from, from_pitch, width, height);
        return;
    }
#endif
    for (int64_t row = 0; row < height; ++row, to += to_pitch, from += from_pitch) {
        std::memmove(to, from, static_cast<size_t>(width));
    }
}

