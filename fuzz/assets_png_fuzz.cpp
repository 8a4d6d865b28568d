// Any bytes offered as a PNG to the picture converter: a picture or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes png(data, data + size);
    Bytes picture;
    std::string error;
    picture_from_png(png, PictureBand::full, picture, error);
    return 0;
}
