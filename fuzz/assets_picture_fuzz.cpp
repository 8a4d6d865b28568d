// Any bytes offered as a picture file to the PNG converter and the picture rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game_check.h"
#include "picture_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes picture(data, data + size);
    Bytes png;
    std::string error;
    picture_to_png(picture, png, error);
    check_picture_rules(picture, 99, 40, 40);
    return 0;
}
