/*
 * Writes one PNG through libpng's simplified API, either from the frame the presenter keeps, as
 * palette indices with a 256-entry colour map, or from the window's picture read back as RGB. The
 * folder is made first, then an unused name is picked, then the picture is written. The returned
 * string tells the outcome, failures included.
 */
#include "platform/sdl/sdl_screenshot.h"

#include <png.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A relative path, so the folder lies under the process's current directory.
constexpr const char* screenshot_folder = "screenshots";

// screenshots/wendrix2-YYYYMMDD-HHMMSS.png, with -2, -3 ... for more in one second.
std::string free_name() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(screenshot_folder) + "/wendrix2-" + stamp;
    std::string name = base + ".png";
    std::error_code error;
    // With the plain name and the -2 one taken, the result is -3. If the check itself fails,
    // exists gives false and that name is used.
    for (int again = 2; std::filesystem::exists(name, error); ++again) name = base + "-" + std::to_string(again) + ".png";
    return name;
}

}  // namespace

std::string save_screenshot(SdlPresenter& presenter, ScreenshotKind kind) {
    std::error_code error;
    std::filesystem::create_directories(screenshot_folder, error);
    if (error) return std::string("cannot make the folder ") + screenshot_folder + ": " + error.message();
    const std::string path = free_name();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    int written = 0;
    if (kind == ScreenshotKind::frame) {
        const KeptFrame& frame = presenter.frame;
        std::vector<uint8_t> colormap(256 * 3);
        for (size_t i = 0; i < 256; ++i) {
            // Each colour is split into red, green, blue: 0x00FF8040 becomes 255, 128, 64.
            colormap[i * 3] = static_cast<uint8_t>(frame.colours[i] >> 16);
            colormap[i * 3 + 1] = static_cast<uint8_t>(frame.colours[i] >> 8);
            colormap[i * 3 + 2] = static_cast<uint8_t>(frame.colours[i]);
        }
        image.width = static_cast<png_uint_32>(frame.width);
        image.height = static_cast<png_uint_32>(frame.height);
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = 256;
        // The stride is one byte per pixel here, since each pixel is an index; the RGB branch
        // needs width * 3.
        written = png_image_write_to_file(&image, path.c_str(), 0, frame.pixels.data(), frame.width, colormap.data());
    } else {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        if (!read_shown_picture(presenter, rgb, width, height)) return "cannot read the window's picture";
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGB;
        written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr);
    }
    if (written == 0) return "cannot write " + path + ": " + image.message;
    return "screenshot saved as " + path;
}
