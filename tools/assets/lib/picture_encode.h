// Writing picture files ("gxfp"): the header, the 256-entry palette and the
// run-length packed pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_bytes.h"

// Packs pixel values: runs become 255, count, value; a lone 255 is the run 255, 1, 255.
Bytes pack_run_length(const uint8_t* pixels, size_t count);

// A whole picture file around pixels packed already; the header takes the
// width, height and packed size as they are. `palette` holds 768 bytes.
Bytes picture_file(int width, int height, const Bytes& packed, const uint8_t* palette);

// A whole picture file. `pixels` holds width x height values; `palette` 768
// bytes (red, green, blue for each of the 256 entries). Width and height must
// be 1 to 32767.
Bytes encode_picture(int width, int height, const uint8_t* pixels, const uint8_t* palette);
