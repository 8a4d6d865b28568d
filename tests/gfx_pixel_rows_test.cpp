// The row loops under the copies: every way of copying, against the copy
// worked out pixel by pixel, for every width up to beyond a few chunks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pixels/pixel_rows.h"

namespace {

constexpr int pitch = 160;
constexpr int rows = 5;

// Random indices, about one in three of them the key 0.
std::vector<uint8_t> noise(uint32_t seed) {
    std::vector<uint8_t> pixels(pitch * rows);
    for (uint8_t& pixel : pixels) {
        seed = seed * 1103515245u + 12345u;
        pixel = (seed >> 29) < 3 ? 0 : static_cast<uint8_t>(seed >> 16);
    }
    return pixels;
}

using Copy = void (*)(uint8_t*, std::ptrdiff_t, const uint8_t*, std::ptrdiff_t, int64_t, int64_t, bool);

void check_every_width(Copy copy, bool keyed, const char* name) {
    const std::vector<uint8_t> source = noise(7);
    for (int width = 1; width <= 150; ++width) {
        std::vector<uint8_t> target = noise(99);
        const std::vector<uint8_t> before = target;
        // From column 3 to column 5 of the other rows, so nothing is aligned.
        copy(target.data() + 5, pitch, source.data() + 3, pitch, width, rows - 1, keyed);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pitch; ++x) {
                const bool inside = y < rows - 1 && x >= 5 && x < 5 + width;
                const uint8_t from = inside ? source[y * pitch + x - 2] : 0;
                const uint8_t expected = inside && (from != 0 || !keyed) ? from : before[y * pitch + x];
                ASSERT_EQ(target[y * pitch + x], expected) << name << " width " << width << " at " << x << "," << y;
            }
    }
}

}  // namespace

TEST(PixelRows, EveryCopyMatchesPixelByPixelAtEveryWidth) {
    check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w, int64_t h,
                         bool) { copy_keyed_rows_sse2(to, tp, from, fp, w, h); },
                      true, "keyed, SSE2");
    if (processor_has_avx2()) {
        check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w,
                             int64_t h, bool) { copy_keyed_rows_avx2(to, tp, from, fp, w, h); },
                          true, "keyed, AVX2");
    }
    if (keyed_rows_avx512_supported()) {
        check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w,
                             int64_t h, bool) { copy_keyed_rows_avx512(to, tp, from, fp, w, h); },
                          true, "keyed, AVX-512");
    }
    check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w, int64_t h,
                         bool keyed) { copy_rows(to, tp, from, fp, w, h, keyed, true); },
                      true, "keyed, the one chosen");
    check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w, int64_t h,
                         bool keyed) { copy_rows(to, tp, from, fp, w, h, keyed, true); },
                      false, "plain, apart");
    check_every_width([](uint8_t* to, std::ptrdiff_t tp, const uint8_t* from, std::ptrdiff_t fp, int64_t w, int64_t h,
                         bool keyed) { copy_rows(to, tp, from, fp, w, h, keyed, false); },
                      false, "plain, maybe overlapping");
}

// A row that ends where its memory ends: no copy reads or writes past it
// (the sanitizer build catches any that would).
TEST(PixelRows, NoCopyGoesPastTheEndOfItsRow) {
    for (int width = 1; width <= 70; ++width) {
        for (const bool keyed : {true, false}) {
            std::vector<uint8_t> from(static_cast<size_t>(width), 3);
            std::vector<uint8_t> to(static_cast<size_t>(width), 5);
            from.front() = 0;
            copy_rows(to.data(), width, from.data(), width, width, 1, keyed, true);
            EXPECT_EQ(to.front(), keyed ? 5 : 0) << width;
            EXPECT_EQ(to.back(), width > 1 ? 3 : to.front()) << width;
        }
    }
}
