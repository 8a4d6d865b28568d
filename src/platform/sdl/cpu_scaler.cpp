#include "platform/sdl/cpu_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "pixels/pixel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WENDRIX2_WIDE_REGISTERS 1
#endif

namespace {

// The source pixel under the centre of destination pixel `at` of `out_size`.
int centre_source(int at, int size, int out_size) {
    return static_cast<int>((2 * static_cast<int64_t>(at) + 1) * size / (2 * static_cast<int64_t>(out_size)));
}

uint32_t* row_at(uint8_t* out, int out_pitch, int y) {
    return reinterpret_cast<uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * out_pitch);
}

#if defined(WENDRIX2_WIDE_REGISTERS)
// The colours of eight indices, four in each half. One 32-byte store for
// eight pixels instead of eight small ones: with the small ones the stores
// wait on the lines they fill, and the conversion ran at a third of a copy.
__attribute__((target("avx2"))) inline __m256i eight_colours(uint64_t indices, const uint32_t table[256]) {
    __m128i low = _mm_cvtsi32_si128(static_cast<int>(table[indices & 0xFF]));
    low = _mm_insert_epi32(low, static_cast<int>(table[(indices >> 8) & 0xFF]), 1);
    low = _mm_insert_epi32(low, static_cast<int>(table[(indices >> 16) & 0xFF]), 2);
    low = _mm_insert_epi32(low, static_cast<int>(table[(indices >> 24) & 0xFF]), 3);
    __m128i high = _mm_cvtsi32_si128(static_cast<int>(table[(indices >> 32) & 0xFF]));
    high = _mm_insert_epi32(high, static_cast<int>(table[(indices >> 40) & 0xFF]), 1);
    high = _mm_insert_epi32(high, static_cast<int>(table[(indices >> 48) & 0xFF]), 2);
    high = _mm_insert_epi32(high, static_cast<int>(table[indices >> 56]), 3);
    return _mm256_set_m128i(high, low);
}

__attribute__((target("avx2"))) void convert_row_avx2(const uint8_t* from, const uint32_t table[256], uint32_t* to,
                                                      int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        uint64_t indices;
        std::memcpy(&indices, from + x, sizeof indices);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), eight_colours(indices, table));
    }
    for (; x < count; ++x) to[x] = table[from[x]];
}

// Each colour twice: the eight colours a b c d | e f g h become a a b b c c
// d d | e e f f g g h h.
__attribute__((target("avx2"))) void double_row_avx2(const uint8_t* from, const uint32_t table[256], uint32_t* to,
                                                     int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8, to += 16) {
        uint64_t indices;
        std::memcpy(&indices, from + x, sizeof indices);
        const __m256i colours = eight_colours(indices, table);
        const __m256i low = _mm256_unpacklo_epi32(colours, colours);   // a a b b | e e f f
        const __m256i high = _mm256_unpackhi_epi32(colours, colours);  // c c d d | g g h h
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    for (; x < count; ++x, to += 2) to[0] = to[1] = table[from[x]];
}
#endif

void convert_row_portable(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count) {
    int x = 0;
    // Eight indices in one load: with the loads of the indices out of the
    // way, the lookups and stores go at about one pixel a cycle.
    for (; x + 8 <= count; x += 8) {
        uint64_t indices;
        std::memcpy(&indices, from + x, sizeof indices);
        to[x] = table[indices & 0xFF];
        to[x + 1] = table[(indices >> 8) & 0xFF];
        to[x + 2] = table[(indices >> 16) & 0xFF];
        to[x + 3] = table[(indices >> 24) & 0xFF];
        to[x + 4] = table[(indices >> 32) & 0xFF];
        to[x + 5] = table[(indices >> 40) & 0xFF];
        to[x + 6] = table[(indices >> 48) & 0xFF];
        to[x + 7] = table[indices >> 56];
    }
    for (; x < count; ++x) to[x] = table[from[x]];
}

void double_row(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count) {
#if defined(WENDRIX2_WIDE_REGISTERS)
    if (processor_has_avx2()) {
        double_row_avx2(from, table, to, count);
        return;
    }
#endif
    for (int x = 0; x < count; ++x, to += 2) {
        const uint64_t pair = uint64_t{table[from[x]]} * 0x100000001u;
        std::memcpy(to, &pair, sizeof pair);
    }
}

// The widest run of destination pixels that the run copies below write with
// one store of four colours.
constexpr int widest_stored_run = 4;

#if defined(WENDRIX2_WIDE_REGISTERS)
// Two runs in one store of eight pixels: the first colour in the first run's
// lanes, the second in the rest. Halves the stores of the row.
__attribute__((target("avx2"))) int enlarge_runs_in_pairs_avx2(const uint8_t* from, const uint32_t table[256],
                                                               uint32_t* to, const int* starts, int count) {
    const int out_width = starts[count];
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int x = 0;
    for (; x + 1 < count && starts[x] + 8 <= out_width; x += 2) {
        const __m256i first = _mm256_set1_epi32(static_cast<int>(table[from[x]]));
        const __m256i second = _mm256_set1_epi32(static_cast<int>(table[from[x + 1]]));
        const __m256i in_first = _mm256_cmpgt_epi32(_mm256_set1_epi32(starts[x + 1] - starts[x]), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + starts[x]), _mm256_blendv_epi8(second, first, in_first));
    }
    return x;
}
#endif

// One destination row in runs: source pixel x fills destination pixels
// starts[x] to starts[x + 1], none of them wider than widest_stored_run.
// Each store writes past its run, and the next one overwrites that; only
// the last runs, which would store past the row, are written pixel by pixel.
void enlarge_row_in_runs(const uint8_t* from, const uint32_t table[256], uint32_t* to, const int* starts,
                         int count) {
    int x = 0;
#if defined(WENDRIX2_WIDE_REGISTERS)
    if (processor_has_avx2()) x = enlarge_runs_in_pairs_avx2(from, table, to, starts, count);
#endif
#if defined(__SSE2__)
    const int out_width = starts[count];
    for (; x < count && starts[x] + widest_stored_run <= out_width; ++x) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + starts[x]),
                         _mm_set1_epi32(static_cast<int>(table[from[x]])));
    }
#endif
    for (; x < count; ++x) std::fill(to + starts[x], to + starts[x + 1], table[from[x]]);
}

}  // namespace

void convert_row(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count) {
#if defined(WENDRIX2_WIDE_REGISTERS)
    if (processor_has_avx2()) {
        convert_row_avx2(from, table, to, count);
        return;
    }
#endif
    convert_row_portable(from, table, to, count);
}

void scale_frame(const uint8_t* pixels, int pitch, int width, int height, const uint32_t table[256], uint8_t* out,
                 int out_pitch, int out_width, int out_height) {
    int top = 0;
    int bottom = 0;
    scale_frame_rows(pixels, pitch, width, height, table, out, out_pitch, out_width, out_height, 0, height, top,
                     bottom);
}

void scale_frame_rows(const uint8_t* pixels, int pitch, int width, int height, const uint32_t table[256],
                      uint8_t* out, int out_pitch, int out_width, int out_height, int first_row, int last_row,
                      int& out_top, int& out_bottom) {
    out_top = 0;
    out_bottom = 0;
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0 || first_row >= last_row) return;
    // Source column x fills destination columns starts[x] to starts[x + 1].
    const bool whole = out_width % width == 0;
    const int factor = out_width / width;
    std::vector<int> starts;
    std::vector<int> columns;
    std::vector<uint32_t> converted;
    bool in_runs = false;
    if (!(whole && factor <= 2)) {
        starts.assign(static_cast<size_t>(width) + 1, out_width);
        for (int x = out_width - 1; x >= 0; --x) starts[static_cast<size_t>(centre_source(x, width, out_width))] = x;
        in_runs = out_width >= width;  // narrower pictures drop columns, which runs cannot show
        for (int x = 0; in_runs && x < width; ++x) {
            const int run = starts[static_cast<size_t>(x) + 1] - starts[static_cast<size_t>(x)];
            in_runs = run >= 1 && run <= widest_stored_run;
        }
        if (!in_runs) {
            converted.resize(static_cast<size_t>(width));
            columns.resize(static_cast<size_t>(out_width));
            for (int x = 0; x < out_width; ++x) columns[static_cast<size_t>(x)] = centre_source(x, width, out_width);
        }
    }
    int shown = -1;  // the source row the destination row above shows
    bool drawn = false;
    for (int y = 0; y < out_height; ++y) {
        const int source = centre_source(y, height, out_height);
        if (source < first_row) continue;
        if (source >= last_row) break;
        if (!drawn) out_top = y;
        drawn = true;
        out_bottom = y + 1;
        uint32_t* to = row_at(out, out_pitch, y);
        if (source == shown) {
            // Two lines never overlap; the vector row copy beats memcpy's
            // string copy at these lengths.
            const auto* above = reinterpret_cast<const uint8_t*>(row_at(out, out_pitch, y - 1));
            copy_rows(reinterpret_cast<uint8_t*>(to), 0, above, 0, static_cast<int64_t>(out_width) * 4, 1, false, true);
            continue;
        }
        const uint8_t* from = pixels + static_cast<std::ptrdiff_t>(source) * pitch;
        if (whole && factor == 1) {
            convert_row(from, table, to, width);
        } else if (whole && factor == 2) {
            double_row(from, table, to, width);
        } else if (in_runs) {
            enlarge_row_in_runs(from, table, to, starts.data(), width);
        } else {
            convert_row(from, table, converted.data(), width);
            for (int x = 0; x < out_width; ++x) to[x] = converted[static_cast<size_t>(columns[static_cast<size_t>(x)])];
        }
        shown = source;
    }
}

void fill_outside(uint8_t* out, int out_pitch, int surface_width, int surface_height, int x, int y, int width,
                  int height, uint32_t colour) {
    const int left = std::clamp(x, 0, surface_width);
    const int right = std::clamp(x + width, left, surface_width);
    const int top = std::clamp(y, 0, surface_height);
    const int bottom = std::clamp(y + height, top, surface_height);
    for (int row = 0; row < surface_height; ++row) {
        uint32_t* to = row_at(out, out_pitch, row);
        if (row < top || row >= bottom) {
            std::fill_n(to, surface_width, colour);
            continue;
        }
        std::fill(to, to + left, colour);
        std::fill(to + right, to + surface_width, colour);
    }
}
