#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/port/port_layout.h"
#include "platform/sdl/cpu_scaler.h"
#include "platform/sdl/deadline_sleep.h"

namespace {

// 1/60 s in nanoseconds, rounded up, so that flips are never closer.
constexpr uint64_t flip_period_ns = (1000000000 + 59) / 60;

// "PAUSED" in a 5 x 7 pixel font, one row of bits per line, leftmost pixel highest.
constexpr uint8_t paused_glyphs[6][7] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
};

// The mark sits in the middle of the picture, white on a dark box, in window
// pixels; `fill` paints one rectangle with a grey level.
void draw_paused_mark(const std::function<void(const SDL_Rect&, uint8_t)>& fill, const PictureLayout& layout) {
    const int cell = std::max(1, layout.height / 160);
    constexpr int columns = 6 * 6 - 1;
    constexpr int rows = 7;
    constexpr int margin = 3;
    const int box_width = (columns + 2 * margin) * cell;
    const int box_height = (rows + 2 * margin) * cell;
    const int left = layout.x + (layout.width - box_width) / 2;
    const int top = layout.y + (layout.height - box_height) / 2;
    fill(SDL_Rect{left, top, box_width, box_height}, 0);
    for (int glyph = 0; glyph < 6; ++glyph) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((paused_glyphs[glyph][row] >> (4 - column) & 1) == 0) continue;
                fill(SDL_Rect{left + (margin + glyph * 6 + column) * cell, top + (margin + row) * cell, cell, cell},
                     255);
            }
        }
    }
}

void fill_on_renderer(SDL_Renderer* renderer, const SDL_Rect& rect, uint8_t grey) {
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
    SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// Sharp scaling enlarges into a target texture of a whole factor, smoothed
// from there to the window; it is made again when the factor changes.
SDL_Texture* prescaled_texture(SdlPresenter& presenter, int factor) {
    if (presenter.prescaled != nullptr && presenter.prescale_factor == factor) return presenter.prescaled;
    if (presenter.prescaled != nullptr) SDL_DestroyTexture(presenter.prescaled);
    presenter.prescaled = SDL_CreateTexture(presenter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            presenter.width * factor, presenter.height * factor);
    presenter.prescale_factor = presenter.prescaled != nullptr ? factor : 0;
    if (presenter.prescaled != nullptr) SDL_SetTextureScaleMode(presenter.prescaled, SDL_ScaleModeLinear);
    return presenter.prescaled;
}

// The processor's path: the kept frame enlarged into the window surface.
void draw_on_surface(SdlPresenter& presenter) {
    PictureLayout layout;
    // A mark over the picture hides rows that may not have changed.
    if (presenter.paused_mark) presenter.whole_window = true;
    if (!draw_on_window_surface(presenter.window, presenter.surface_state, presenter.frame.data(), presenter.width,
                                presenter.height, presenter.changed_top, presenter.changed_bottom, presenter.colours,
                                presenter.scale, presenter.whole_window, layout, presenter.drawn)) {
        return;
    }
    presenter.changed_top = 0;
    presenter.changed_bottom = 0;
    if (presenter.paused_mark) {
        draw_paused_mark([&](const SDL_Rect& rect, uint8_t grey) { fill_window_surface(presenter.window, rect, grey); },
                         layout);
    }
}

// Draws the kept frame into the window as the scaling mode lays it out.
void draw_frame(SdlPresenter& presenter) {
    if (presenter.on_surface) {
        draw_on_surface(presenter);
        return;
    }
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(presenter.texture, nullptr, &out, &out_pitch) != 0) return;
    convert_frame(presenter.frame.data(), presenter.width, presenter.colours, static_cast<uint8_t*>(out),
                  out_pitch, presenter.width, presenter.height);
    SDL_UnlockTexture(presenter.texture);

    int window_width = 0;
    int window_height = 0;
    SDL_GetRendererOutputSize(presenter.renderer, &window_width, &window_height);
    const PictureLayout layout =
        lay_out_picture(window_width, window_height, presenter.width, presenter.height, presenter.scale);
    const SDL_Rect destination{layout.x, layout.y, layout.width, layout.height};
    SDL_RenderClear(presenter.renderer);
    SDL_Texture* prescaled =
        presenter.scale == ScaleMode::sharp ? prescaled_texture(presenter, layout.factor) : nullptr;
    if (prescaled != nullptr && SDL_SetRenderTarget(presenter.renderer, prescaled) == 0) {
        SDL_RenderCopy(presenter.renderer, presenter.texture, nullptr, nullptr);
        SDL_SetRenderTarget(presenter.renderer, nullptr);
        SDL_RenderCopy(presenter.renderer, prescaled, nullptr, &destination);
    } else {
        SDL_RenderCopy(presenter.renderer, presenter.texture, nullptr, &destination);
    }
    if (presenter.paused_mark) {
        draw_paused_mark([&](const SDL_Rect& rect, uint8_t grey) { fill_on_renderer(presenter.renderer, rect, grey); },
                         layout);
    }
}

void show_drawn(SdlPresenter& presenter) {
    if (!presenter.on_surface) {
        SDL_RenderPresent(presenter.renderer);
        return;
    }
    update_window_surface(presenter.window, presenter.drawn, presenter.whole_window);
    presenter.whole_window = false;
}

// Keeps the frame and its colours, and widens the band of rows that changed
// since the window surface was last drawn (new colours change every row).
void keep_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    int top = presenter.changed_top;
    int bottom = presenter.changed_bottom;
    const auto mark = [&](int first, int last) {
        top = top < bottom ? std::min(top, first) : first;
        bottom = std::max(bottom, last);
    };
    for (int y = 0; y < presenter.height; ++y) {
        uint8_t* kept = presenter.frame.data() + static_cast<size_t>(y) * presenter.width;
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if (std::memcmp(kept, row, static_cast<size_t>(presenter.width)) == 0) continue;
        std::memcpy(kept, row, static_cast<size_t>(presenter.width));
        mark(y, y + 1);
    }
    uint32_t colours[256];
    palette_to_argb(palette, colours);
    if (std::memcmp(colours, presenter.colours, sizeof colours) != 0) {
        std::memcpy(presenter.colours, colours, sizeof colours);
        mark(0, presenter.height);
    }
    presenter.changed_top = top;
    presenter.changed_bottom = bottom;
}

}  // namespace

void palette_to_argb(const PaletteEntry* palette, uint32_t table[256]) {
    for (int i = 0; i < 256; ++i) {
        table[i] = 0xFF000000u | uint32_t{palette[i].red} << 16 | uint32_t{palette[i].green} << 8 |
                   uint32_t{palette[i].blue};
    }
}

void convert_frame(const uint8_t* pixels, int pitch, const uint32_t table[256], uint8_t* out, int out_pitch,
                   int width, int height) {
    for (int y = 0; y < height; ++y) {
        convert_row(pixels + static_cast<ptrdiff_t>(y) * pitch, table,
                    reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_pitch), width);
    }
}

uint64_t flip_deadline(const FlipPacer& pacer, uint64_t now) {
    return pacer.started && now < pacer.next ? pacer.next : now;
}

void mark_flip(FlipPacer& pacer, uint64_t shown_at, uint64_t period) {
    pacer.started = true;
    pacer.next = shown_at + period;
}

bool open_presenter(SdlPresenter& presenter, SDL_Window* window, int width, int height, ScaleMode scale,
                    bool vsync) {
    // Without vsync the pacer alone spaces the flips; with it, a flip also
    // waits for the monitor's refresh, and the pacer still keeps them 1/60 s apart.
    const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    presenter.renderer = SDL_CreateRenderer(window, -1, flags);
    if (presenter.renderer == nullptr && scale == ScaleMode::sharp) {
        // A renderer without target textures still shows the picture, unsmoothed.
        presenter.renderer = SDL_CreateRenderer(window, -1, flags & ~SDL_RENDERER_TARGETTEXTURE);
    }
    if (presenter.renderer == nullptr) return false;
    presenter.scale = scale;
    presenter.width = width;
    presenter.height = height;
    presenter.frame.assign(static_cast<size_t>(width) * height, 0);
    std::fill(std::begin(presenter.colours), std::end(presenter.colours), 0xFF000000u);
    presenter.pacer = FlipPacer{};
    if (draws_on_processor(presenter.renderer)) {
        // Scaling a texture on the processor costs most of a core; the
        // window surface, enlarged into directly, a few per cent.
        SDL_DestroyRenderer(presenter.renderer);
        presenter.renderer = nullptr;
        if (open_window_surface(window)) {
            presenter.window = window;
            presenter.on_surface = true;
            presenter.whole_window = true;
            return true;
        }
        presenter.renderer = SDL_CreateRenderer(window, -1, flags);
        if (presenter.renderer == nullptr) return false;
    }
    SDL_SetRenderDrawColor(presenter.renderer, 0, 0, 0, 255);
    presenter.texture =
        SDL_CreateTexture(presenter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (presenter.texture == nullptr) {
        close_presenter(presenter);
        return false;
    }
    // Blocky pixels, as on the old screen; only the sharp step's second half smooths.
    SDL_SetTextureScaleMode(presenter.texture, SDL_ScaleModeNearest);
    return true;
}

void present_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (!is_open(presenter)) return;
    keep_frame(presenter, pixels, pitch, palette);
    draw_frame(presenter);
    // A sleep to the deadline itself, without a spin; paced from the moment
    // each flip really went out, so a wait that overslept delays the next
    // flip too, never shortens the gap.
    const uint64_t shown_at = sleep_until_ns(flip_deadline(presenter.pacer, monotonic_ns()));
    show_drawn(presenter);
    mark_flip(presenter.pacer, shown_at, presenter.unpaced ? 0 : flip_period_ns);
}

bool is_open(const SdlPresenter& presenter) { return presenter.texture != nullptr || presenter.on_surface; }

void recolour_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (!is_open(presenter)) return;
    keep_frame(presenter, pixels, pitch, palette);
    show_again(presenter);
}

void show_again(SdlPresenter& presenter) {
    if (!is_open(presenter)) return;
    presenter.whole_window = true;  // the window changed or was uncovered: its border too
    draw_frame(presenter);
    show_drawn(presenter);
}

void close_presenter(SdlPresenter& presenter) {
    if (presenter.prescaled != nullptr) SDL_DestroyTexture(presenter.prescaled);
    if (presenter.texture != nullptr) SDL_DestroyTexture(presenter.texture);
    if (presenter.renderer != nullptr) SDL_DestroyRenderer(presenter.renderer);
    const bool unpaced = presenter.unpaced;
    presenter = SdlPresenter{};
    presenter.unpaced = unpaced;
}
