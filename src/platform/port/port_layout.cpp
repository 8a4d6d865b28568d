/*
 * Works out in whole numbers where a picture lands in a window, and caps the size a window opens
 * at.
 */
#include "platform/port/port_layout.h"

#include <algorithm>

PictureLayout lay_out_picture(int window_width, int window_height, int source_width, int source_height,
                              ScaleMode mode) {
    PictureLayout layout;
    // Guards the divisions below; the result is an empty rectangle with factor 1.
    if (window_width <= 0 || window_height <= 0 || source_width <= 0 || source_height <= 0) return layout;
    const int whole = std::min(window_width / source_width, window_height / source_height);
    // In a window smaller than the picture whole is 0, and integer mode takes the fitted rectangle
    // too.
    if (mode == ScaleMode::integer && whole >= 1) {
        layout.factor = whole;
        layout.width = source_width * whole;
        layout.height = source_height * whole;
    } else {
        // The largest rectangle of the picture's aspect that fits.
        const long long wide = static_cast<long long>(window_width) * source_height;
        // Cross products compare the aspects without rounding: 640 x 480 in 1920 x 1080 gives
        // 921600 against 691200, so the height limits and the width is 1440.
        const long long tall = static_cast<long long>(window_height) * source_width;
        if (wide <= tall) {
            layout.width = window_width;
            layout.height = static_cast<int>(wide / source_width);
        } else {
            layout.width = static_cast<int>(tall / source_height);
            layout.height = window_height;
        }
        // Sharp enlarges by the smallest whole factor that reaches the fit and
        // smooths down from there: each edge blurs over less than a pixel.
        const int up = std::max((layout.width + source_width - 1) / source_width,
                                (layout.height + source_height - 1) / source_height);
        // For that 1440 x 1080 fit, up is 3.
        layout.factor = mode == ScaleMode::sharp ? std::max(up, 1) : 1;
    }
    layout.x = (window_width - layout.width) / 2;
    layout.y = (window_height - layout.height) / 2;
    return layout;
}

void limit_window_size(int& width, int& height, int usable_width, int usable_height) {
    // The inner max keeps a tiny or zero usable area from forcing the window below
    // smallest_window_side.
    width = std::min(width, std::max(usable_width, smallest_window_side));
    height = std::min(height, std::max(usable_height, smallest_window_side));
}
