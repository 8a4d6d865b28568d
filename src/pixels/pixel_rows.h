// The row loops under the surface copies: plain and keyed copies of a block
// of pixels, each in its portable form and, where the processor has them,
// with wider registers; copy_rows picks the fastest the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies width x height pixels, rows `pitch` bytes apart. Keyed: source
// pixels of index 0 leave the destination unchanged. `apart` says the two
// blocks share no byte, as with two different surfaces.
void copy_rows(uint8_t* to, std::ptrdiff_t to_pitch, const uint8_t* from, std::ptrdiff_t from_pitch, int64_t width,
               int64_t height, bool keyed, bool apart);

// The keyed copy with 16-byte registers (SSE2, or byte by byte without it).
void copy_keyed_rows_sse2(uint8_t* to, std::ptrdiff_t to_pitch, const uint8_t* from, std::ptrdiff_t from_pitch,
                          int64_t width, int64_t height);
// The keyed copy with 32-byte registers for rows of 32 pixels or more. Call
// only where processor_has_avx2().
void copy_keyed_rows_avx2(uint8_t* to, std::ptrdiff_t to_pitch, const uint8_t* from, std::ptrdiff_t from_pitch,
                          int64_t width, int64_t height);
// Whether the processor runs AVX2 (asked once); the other pixel loops choose by it too.
bool processor_has_avx2();
// The keyed copy with AVX-512 byte masks: only the pixels that are not the
// key are stored. Call only where keyed_rows_avx512_supported().
void copy_keyed_rows_avx512(uint8_t* to, std::ptrdiff_t to_pitch, const uint8_t* from, std::ptrdiff_t from_pitch,
                            int64_t width, int64_t height);
bool keyed_rows_avx512_supported();
