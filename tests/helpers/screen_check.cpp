// Checks a screenshot of the game against the 640 x 480 frame it shows, for
// a scaling mode: where the picture lies, that the borders are black, and
// how each source pixel was enlarged. The frame may be either of several
// (the title blinks); the one the screenshot shows is taken.
// Usage: wendrix2-screen-check integer|sharp|nearest SHOT.png FRAME.png...
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/port/port_layout.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool load(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool same(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

int clamp_to(int value, int limit) { return std::clamp(value, 0, limit - 1); }

struct Verdict {
    long faults = 0;
    std::string summary;
};

// Outside the picture everything is black.
long border_faults(const Picture& shot, const PictureLayout& layout) {
    long faults = 0;
    const uint8_t black[3] = {0, 0, 0};
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= layout.x && x < layout.x + layout.width && y >= layout.y &&
                                y < layout.y + layout.height;
            if (!inside && !same(shot.at(x, y), black)) ++faults;
        }
    }
    return faults;
}

// Every source pixel is exactly one N x N block of its colour.
Verdict check_integer(const Picture& shot, const Picture& frame, const PictureLayout& layout) {
    Verdict verdict;
    const int n = layout.factor;
    long blocks = 0;
    for (int sy = 0; sy < frame.height; ++sy) {
        for (int sx = 0; sx < frame.width; ++sx) {
            bool whole = true;
            for (int dy = 0; dy < n && whole; ++dy) {
                for (int dx = 0; dx < n && whole; ++dx) {
                    whole = same(shot.at(layout.x + sx * n + dx, layout.y + sy * n + dy), frame.at(sx, sy));
                }
            }
            if (whole) ++blocks;
        }
    }
    verdict.faults = static_cast<long>(frame.width) * frame.height - blocks;
    verdict.summary = std::to_string(blocks) + " of " + std::to_string(frame.width * frame.height) +
                      " source pixels are exact " + std::to_string(n) + "x" + std::to_string(n) + " blocks";
    return verdict;
}

// Every screen pixel is the colour of the source pixel it falls on (give or
// take the rounding of the stretch).
Verdict check_nearest(const Picture& shot, const Picture& frame, const PictureLayout& layout) {
    Verdict verdict;
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x) {
            const int sx = x * frame.width / layout.width;
            const int sy = y * frame.height / layout.height;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    found = same(shot.at(layout.x + x, layout.y + y),
                                 frame.at(clamp_to(sx + dx, frame.width), clamp_to(sy + dy, frame.height)));
                }
            }
            if (!found) ++verdict.faults;
        }
    }
    verdict.summary = std::to_string(verdict.faults) + " screen pixels not of the source pixel they fall on";
    return verdict;
}

// How far sharp blurs the edges, against nearest: the screen pixels that
// differ from the frame enlarged with nearest-neighbour, per edge that
// nearest shows (a pair of neighbouring screen pixels of two colours). A
// plain smooth stretch blurs each edge over about the scale, 1.6 pixels at
// 1366 x 768; enlarging by a whole factor first keeps it under one.
double blur_per_edge(const Picture& shot, const Picture& frame, const PictureLayout& layout) {
    long differing = 0;
    long edges = 0;
    std::vector<const uint8_t*> above(static_cast<size_t>(layout.width), nullptr);
    for (int y = 0; y < layout.height; ++y) {
        const int sy = y * frame.height / layout.height;
        const uint8_t* left = nullptr;
        for (int x = 0; x < layout.width; ++x) {
            const uint8_t* nearest = frame.at(x * frame.width / layout.width, sy);
            if (!same(shot.at(layout.x + x, layout.y + y), nearest)) ++differing;
            if (left != nullptr && !same(left, nearest)) ++edges;
            if (above[x] != nullptr && !same(above[x], nearest)) ++edges;
            left = nearest;
            above[x] = nearest;
        }
    }
    return static_cast<double>(differing) / static_cast<double>(std::max(edges, 1L));
}

// Sharp: each screen pixel lies within the colours of the source pixels
// around it (a blend of neighbours, nothing from elsewhere), the source
// columns are even to one screen pixel, and each edge blurs over less than
// one screen pixel.
Verdict check_sharp(const Picture& shot, const Picture& frame, const PictureLayout& layout) {
    Verdict verdict;
    long exact = 0;
    std::vector<long> votes(static_cast<size_t>(layout.width) * frame.width, 0);
    for (int y = 0; y < layout.height; ++y) {
        const int sy = (2 * y + 1) * frame.height / (2 * layout.height);
        for (int x = 0; x < layout.width; ++x) {
            const int sx = (2 * x + 1) * frame.width / (2 * layout.width);
            const uint8_t* pixel = shot.at(layout.x + x, layout.y + y);
            int low[3] = {255, 255, 255};
            int high[3] = {0, 0, 0};
            bool is_exact = false;
            int nearest_column = sx;
            int nearest_distance = 1 << 30;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = clamp_to(sx + dx, frame.width);
                    const uint8_t* source = frame.at(cx, clamp_to(sy + dy, frame.height));
                    int distance = 0;
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min<int>(low[c], source[c]);
                        high[c] = std::max<int>(high[c], source[c]);
                        distance += std::abs(pixel[c] - source[c]);
                    }
                    if (dy == 0 && distance < nearest_distance) {
                        nearest_distance = distance;
                        nearest_column = cx;
                    }
                    is_exact = is_exact || distance == 0;
                }
            }
            bool within = true;
            for (int c = 0; c < 3; ++c) within = within && pixel[c] + 2 >= low[c] && pixel[c] <= high[c] + 2;
            if (!within) ++verdict.faults;
            if (is_exact) ++exact;
            // Only where the row's neighbours differ does a pixel tell its column.
            const uint8_t* left = frame.at(clamp_to(sx - 1, frame.width), sy);
            const uint8_t* right = frame.at(clamp_to(sx + 1, frame.width), sy);
            const uint8_t* middle = frame.at(sx, sy);
            if (!same(left, middle) && !same(right, middle) && nearest_distance < 24) {
                ++votes[static_cast<size_t>(x) * frame.width + nearest_column];
            }
        }
    }
    // Each screen column belongs to the source column most of its pixels match.
    std::vector<int> widths(static_cast<size_t>(frame.width), 0);
    for (int x = 0; x < layout.width; ++x) {
        const long* row = &votes[static_cast<size_t>(x) * frame.width];
        const long* best = std::max_element(row, row + frame.width);
        if (*best > 0) ++widths[static_cast<size_t>(best - row)];
    }
    int uneven = 0;
    for (int c = 1; c + 2 < frame.width; ++c) {
        if (widths[c] > 0 && widths[c + 1] > 0 && std::abs(widths[c] - widths[c + 1]) > 1) ++uneven;
    }
    const long pixels = static_cast<long>(layout.width) * layout.height;
    const double blur = blur_per_edge(shot, frame, layout);
    char blur_text[32];
    std::snprintf(blur_text, sizeof blur_text, "%.2f", blur);
    verdict.summary = std::to_string(verdict.faults) + " screen pixels outside their neighbours' blend; " +
                      std::to_string(exact * 100 / std::max(pixels, 1L)) + "% exact source colours; " +
                      std::to_string(uneven) + " source columns wider than a neighbour by more than 1; " +
                      blur_text + " pixels blurred per edge";
    verdict.faults += uneven + (blur < 1.0 ? 0 : 1);
    return verdict;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wendrix2-screen-check integer|sharp|nearest SHOT.png FRAME.png...\n");
        return 2;
    }
    PortOptions mode;
    if (!set_option(mode, "scale", argv[1])) {
        std::fprintf(stderr, "wendrix2-screen-check: unknown mode %s\n", argv[1]);
        return 2;
    }
    Picture shot;
    if (!load(argv[2], shot)) {
        std::fprintf(stderr, "wendrix2-screen-check: cannot read %s\n", argv[2]);
        return 2;
    }
    Verdict best;
    best.faults = -1;
    for (int i = 3; i < argc; ++i) {
        Picture frame;
        if (!load(argv[i], frame)) {
            std::fprintf(stderr, "wendrix2-screen-check: cannot read %s\n", argv[i]);
            return 2;
        }
        const PictureLayout layout = lay_out_picture(shot.width, shot.height, frame.width, frame.height, mode.scale);
        Verdict verdict = mode.scale == ScaleMode::integer   ? check_integer(shot, frame, layout)
                          : mode.scale == ScaleMode::nearest ? check_nearest(shot, frame, layout)
                                                             : check_sharp(shot, frame, layout);
        const long borders = border_faults(shot, layout);
        verdict.faults += borders;
        verdict.summary = std::to_string(layout.width) + "x" + std::to_string(layout.height) + " at " +
                          std::to_string(layout.x) + "," + std::to_string(layout.y) + ": " + verdict.summary +
                          "; " + std::to_string(borders) + " border pixels not black";
        if (best.faults < 0 || verdict.faults < best.faults) best = verdict;
    }
    std::printf("%s %dx%d: %s\n", argv[1], shot.width, shot.height, best.summary.c_str());
    return best.faults == 0 ? 0 : 1;
}
