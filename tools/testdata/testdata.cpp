// wendrix2-testdata DIR: writes the four sprite sheets and the title picture
// into DIR/gxp and creates DIR/dat, DIR/gxw and DIR/gxm, so that the game can
// start there. Every picture is made here: plain stripes and ramps.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "file_bytes.h"
#include "picture_encode.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // 768 bytes
};

bool write_picture(const fs::path& path, const Picture& picture) {
    std::string reason;
    if (write_file_bytes(path.string(), encode_picture(picture.width, picture.height, picture.pixels.data(),
                                                       picture.palette.data()), reason)) {
        return true;
    }
    std::fprintf(stderr, "wendrix2-testdata: %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// Bright, well separated colours, so that a screenshot shows them plainly.
std::vector<uint8_t> rainbow_palette() {
    std::vector<uint8_t> palette(768);
    for (int i = 1; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i * 53);
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i * 29);
        palette[3 * i + 2] = static_cast<uint8_t>(64 + i * 97);
    }
    return palette;
}

// A sprite sheet of a band with `entries` palette entries: values 1 to
// entries - 1 in diagonal stripes, 0 (transparent) in between.
Picture sprite_sheet(int width, int height, int entries) {
    Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height), rainbow_palette()};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int stripe = (x + y) / 3;
            picture.pixels[static_cast<size_t>(y) * width + x] =
                stripe % 4 == 0 ? 0 : static_cast<uint8_t>(1 + stripe % (entries - 1));
        }
    }
    return picture;
}

// The title screen in the top 640 x 480 and the blinking block below it.
Picture title_picture() {
    constexpr int width = 640;
    constexpr int height = 557;
    Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height), rainbow_palette()};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int value = y < 480 ? 1 + (x / 40 + (y / 40) * 16) % 200 : 201 + (x / 8) % 50;
            picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wendrix2-testdata DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code error;
    for (const char* sub : {"gxp", "dat", "gxw", "gxm"}) {
        fs::create_directories(root / sub, error);
        if (error) {
            std::fprintf(stderr, "wendrix2-testdata: cannot create %s\n", (root / sub).c_str());
            return 1;
        }
    }
    struct Sheet {
        const char* name;
        int width;
        int height;
        int entries;
    };
    // Sized to hold every cell the game draws from them.
    constexpr Sheet sheets[] = {
        {"plr.gxp", 57, 440, 48},
        {"enm.gxp", 132, 125, 48},
        {"bmb.gxp", 32, 320, 32},
        {"pat.gxp", 222, 71, 16},
    };
    bool written = true;
    for (const Sheet& sheet : sheets) {
        written &= write_picture(root / "gxp" / sheet.name, sprite_sheet(sheet.width, sheet.height, sheet.entries));
    }
    written &= write_picture(root / "gxp" / "opn.gxp", title_picture());
    if (!written) {
        std::fprintf(stderr, "wendrix2-testdata: cannot write the pictures into %s\n", (root / "gxp").c_str());
        return 1;
    }
    return 0;
}
