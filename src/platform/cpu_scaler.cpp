/*
 * Turns a frame of palette indices into 32-bit pixels at the output size, each destination pixel
 * taking the source pixel under its centre. scale_frame is scale_frame_rows over the full height;
 * the latter draws only the destination rows that show a given range of source rows, and reports
 * which they were. If the output width is a whole multiple of the source width, enlarge_row writes
 * the row directly; otherwise the row is converted first and then sampled through a table of
 * columns. fill_outside paints the area around the picture.
 */
#include "platform/cpu_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The source pixel under the centre of destination pixel `at` of `out_size`.
int centre_source(int at, int size, int out_size) {
    // The centre lies at at + 1/2; doubling both sides keeps the sum in integers. From 3 pixels to
    // 2, at 0 gives 3 / 4 = 0 and at 1 gives 9 / 4 = 2.
    return static_cast<int>((2 * static_cast<int64_t>(at) + 1) * size / (2 * static_cast<int64_t>(out_size)));
}

// The pitch counts bytes, so it is applied before the cast to 32-bit pixels.
uint32_t* row_at(uint8_t* out, int out_pitch, int y) {
    return reinterpret_cast<uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * out_pitch);
}

// One destination row from one source row at a whole factor: each colour
// written `factor` times.
void enlarge_row(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count, int factor) {
    if (factor == 1) {
        convert_row(from, table, to, count);
        return;
    }
    if (factor == 2) {
        for (int x = 0; x < count; ++x, to += 2) {
            // Multiplying by 2^32 + 1 repeats the colour in both halves: 0x00112233 becomes
            // 0x0011223300112233. The halves are equal, so byte order does not matter.
            const uint64_t pair = uint64_t{table[from[x]]} * 0x100000001u;
            std::memcpy(to, &pair, sizeof pair);
        }
        return;
    }
    for (int x = 0; x < count; ++x, to += factor) std::fill_n(to, factor, table[from[x]]);
}

}  // namespace

void convert_row(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count) {
    int x = 0;
    // Eight indices in one load: with the loads of the indices out of the
    // way, the lookups and stores go at about one pixel a cycle.
    for (; x + 8 <= count; x += 8) {
        uint64_t indices;
        std::memcpy(&indices, from + x, sizeof indices);
        // The lowest byte is taken as the leftmost pixel, which relies on little-endian order.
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
    // This empty range stands when no destination row shows the rows asked for. With 4 rows shrunk
    // to 2 only source rows 1 and 3 show, so asking for row 2 alone draws nothing.
    out_top = 0;
    out_bottom = 0;
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0 || first_row >= last_row) return;
    // An output narrower than the source leaves a remainder, so factor is at least 1 whenever
    // whole is true.
    const bool whole = out_width % width == 0;
    const int factor = out_width / width;
    std::vector<uint32_t> converted;
    std::vector<int> columns;
    if (!whole) {
        converted.resize(static_cast<size_t>(width));
        columns.resize(static_cast<size_t>(out_width));
        for (int x = 0; x < out_width; ++x) columns[static_cast<size_t>(x)] = centre_source(x, width, out_width);
    }
    int shown = -1;  // the source row the destination row above shows
    bool drawn = false;
    for (int y = 0; y < out_height; ++y) {
        const int source = centre_source(y, height, out_height);
        // source never falls as y grows, so the rows to draw form one run: skip those before it
        // and stop at the first one after it.
        if (source < first_row) continue;
        if (source >= last_row) break;
        if (!drawn) out_top = y;
        drawn = true;
        out_bottom = y + 1;
        uint32_t* to = row_at(out, out_pitch, y);
        // shown is set only once a row has been drawn in this call, so row y - 1 already holds the
        // finished pixels.
        if (source == shown) {
            std::memcpy(to, row_at(out, out_pitch, y - 1), static_cast<size_t>(out_width) * 4);
            continue;
        }
        const uint8_t* from = pixels + static_cast<std::ptrdiff_t>(source) * pitch;
        if (whole) {
            enlarge_row(from, table, to, width, factor);
        } else {
            convert_row(from, table, converted.data(), width);
            for (int x = 0; x < out_width; ++x) to[x] = converted[static_cast<size_t>(columns[static_cast<size_t>(x)])];
        }
        shown = source;
    }
}

void fill_outside(uint8_t* out, int out_pitch, int surface_width, int surface_height, int x, int y, int width,
                  int height, uint32_t colour) {
    // Both edges are cut to the surface: x = -10 with width 50 on a surface 100 wide gives 0 to
    // 40. Holding right at or above left makes a picture wholly outside an empty span, and the
    // surface is then filled entirely.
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
