// The present chain, from the game's flip to the window:
// 1. The 8-bit frame: the front surface, 640 x 480 palette indices, copied
//    into `KeptFrame.pixels` with the band of rows that changed (keep_frame).
// 2. The palette: the 256 display colours become one ARGB8888 colour each,
//    `KeptFrame.colours`; new colours change every row.
// 3. The 32-bit picture, on one of two paths:
//    texture path (`TexturePath`): the indices through the colours into the
//    streaming texture `TexturePath.texture`, 1:1 (convert_frame);
//    surface path (`SurfacePath`, where the only renderer draws on the
//    processor): the changed rows through the colours straight into SDL's
//    window surface, already enlarged (cpu_scaler, draw_on_window_surface).
// 4. The whole-multiple prescale, texture path in sharp mode only: the
//    texture enlarged by the layout's whole factor with nearest-neighbour into
//    the target texture `TexturePath.prescaled`, smoothed from there to the
//    picture's size; the other modes draw the texture straight to the window,
//    nearest-neighbour. The layout (port_layout.h) is the same for both paths.
// 5. The window: the picture centred in black, the "PAUSED" mark and the
//    volume bar over it (never in the 8-bit frame),
//    shown (SDL_RenderPresent, or the changed rectangle of the window
//    surface) no sooner than the flip pacer allows.
#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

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

// The volume bar: a dark box at the picture's lower left with the level in
// white, `percent` of its width, in window pixels.
void draw_volume_bar(const std::function<void(const SDL_Rect&, uint8_t)>& fill, const PictureLayout& layout,
                     int percent) {
    const int cell = std::max(1, layout.height / 160);
    const int width = 52 * cell;
    const int height = 5 * cell;
    const int left = layout.x + 4 * cell;
    const int top = layout.y + layout.height - height - 4 * cell;
    fill(SDL_Rect{left, top, width, height}, 0);
    const int inner = width - 2 * cell;
    fill(SDL_Rect{left + cell, top + cell, inner * std::clamp(percent, 0, 100) / 100, height - 2 * cell}, 255);
}

// What the presenter draws over the picture, never into the frame.
void draw_marks(const std::function<void(const SDL_Rect&, uint8_t)>& fill, const PictureLayout& layout,
                const PresenterMarks& marks) {
    if (marks.paused) draw_paused_mark(fill, layout);
    if (marks.volume_percent >= 0) draw_volume_bar(fill, layout, marks.volume_percent);
}

void fill_on_renderer(SDL_Renderer* renderer, const SDL_Rect& rect, uint8_t grey) {
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
    SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// Steps 1 and 2: keeps the frame and its colours, and widens the band of
// rows that changed since the window surface was last drawn.
void keep_frame(KeptFrame& frame, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    int top = frame.changed_top;
    int bottom = frame.changed_bottom;
    const auto mark = [&](int first, int last) {
        top = top < bottom ? std::min(top, first) : first;
        bottom = std::max(bottom, last);
    };
    for (int y = 0; y < frame.height; ++y) {
        uint8_t* kept = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if (std::memcmp(kept, row, static_cast<size_t>(frame.width)) == 0) continue;
        std::memcpy(kept, row, static_cast<size_t>(frame.width));
        mark(y, y + 1);
    }
    uint32_t colours[256];
    palette_to_argb(palette, colours);
    if (std::memcmp(colours, frame.colours, sizeof colours) != 0) {
        std::memcpy(frame.colours, colours, sizeof colours);
        mark(0, frame.height);
    }
    frame.changed_top = top;
    frame.changed_bottom = bottom;
}

// Step 4: the target texture of a whole factor, made again when the factor changes.
SDL_Texture* prescaled_texture(TexturePath& path, const KeptFrame& frame, int factor) {
    if (path.prescaled != nullptr && path.prescale_factor == factor) return path.prescaled;
    if (path.prescaled != nullptr) SDL_DestroyTexture(path.prescaled);
    path.prescaled = SDL_CreateTexture(path.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       frame.width * factor, frame.height * factor);
    path.prescale_factor = path.prescaled != nullptr ? factor : 0;
    if (path.prescaled != nullptr) SDL_SetTextureScaleMode(path.prescaled, SDL_ScaleModeLinear);
    return path.prescaled;
}

// Steps 3 to 5 on the texture path, short of showing.
void draw_on_texture(TexturePath& path, const KeptFrame& frame, ScaleMode scale, const PresenterMarks& marks) {
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(path.texture, nullptr, &out, &out_pitch) != 0) return;
    convert_frame(frame.pixels.data(), frame.width, frame.colours, static_cast<uint8_t*>(out), out_pitch,
                  frame.width, frame.height);
    SDL_UnlockTexture(path.texture);

    int window_width = 0;
    int window_height = 0;
    SDL_GetRendererOutputSize(path.renderer, &window_width, &window_height);
    const PictureLayout layout = lay_out_picture(window_width, window_height, frame.width, frame.height, scale);
    const SDL_Rect destination{layout.x, layout.y, layout.width, layout.height};
    SDL_RenderClear(path.renderer);
    SDL_Texture* prescaled = scale == ScaleMode::sharp ? prescaled_texture(path, frame, layout.factor) : nullptr;
    if (prescaled != nullptr && SDL_SetRenderTarget(path.renderer, prescaled) == 0) {
        SDL_RenderCopy(path.renderer, path.texture, nullptr, nullptr);
        SDL_SetRenderTarget(path.renderer, nullptr);
        SDL_RenderCopy(path.renderer, prescaled, nullptr, &destination);
    } else {
        SDL_RenderCopy(path.renderer, path.texture, nullptr, &destination);
    }
    draw_marks([&](const SDL_Rect& rect, uint8_t grey) { fill_on_renderer(path.renderer, rect, grey); }, layout, marks);
}

// Steps 3 and 5 on the surface path, short of showing.
void draw_on_surface(SurfacePath& path, KeptFrame& frame, ScaleMode scale, PresenterMarks& marks) {
    // A mark over the picture hides rows that may not have changed, and one
    // just gone leaves them to be drawn again.
    const bool marked = marks.paused || marks.volume_percent >= 0;
    if (marked || marks.drawn) path.whole_window = true;
    marks.drawn = marked;
    if (!draw_on_window_surface(path, frame, scale)) return;
    frame.changed_top = 0;
    frame.changed_bottom = 0;
    draw_marks([&](const SDL_Rect& rect, uint8_t grey) { fill_window_surface(path.window, rect, grey); },
               path.shown.layout, marks);
}

// Draws the kept frame into the window as the scaling mode lays it out.
void draw_frame(SdlPresenter& presenter) {
    PresenterMarks& marks = presenter.marks;
    marks.volume_percent = monotonic_ns() < marks.volume_until_ns ? marks.volume_level : -1;
    if (on_surface(presenter)) {
        draw_on_surface(presenter.surface_path, presenter.frame, presenter.scale, marks);
    } else {
        draw_on_texture(presenter.texture_path, presenter.frame, presenter.scale, marks);
    }
}

void show_drawn(SdlPresenter& presenter) {
    if (!on_surface(presenter)) {
        SDL_RenderPresent(presenter.texture_path.renderer);
        return;
    }
    update_window_surface(presenter.surface_path);
    presenter.surface_path.whole_window = false;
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

std::vector<Uint32> renderer_flag_choices(ScaleMode scale, bool vsync) {
    // Without vsync the pacer alone spaces the flips; with it, a flip also
    // waits for the monitor's refresh, and the pacer still keeps them 1/60 s apart.
    const Uint32 plain = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (scale != ScaleMode::sharp) return {plain};
    // A renderer without target textures still shows the picture, unsmoothed.
    return {plain | SDL_RENDERER_TARGETTEXTURE, plain};
}

bool open_presenter(SdlPresenter& presenter, SDL_Window* window, int width, int height, ScaleMode scale,
                    bool vsync) {
    TexturePath& path = presenter.texture_path;
    Uint32 flags = 0;
    for (const Uint32 choice : renderer_flag_choices(scale, vsync)) {
        path.renderer = SDL_CreateRenderer(window, -1, choice);
        flags = choice;
        if (path.renderer != nullptr) break;
    }
    if (path.renderer == nullptr) return false;
    presenter.scale = scale;
    presenter.frame = KeptFrame{};
    presenter.frame.width = width;
    presenter.frame.height = height;
    presenter.frame.pixels.assign(static_cast<size_t>(width) * height, 0);
    std::fill(std::begin(presenter.frame.colours), std::end(presenter.frame.colours), 0xFF000000u);
    presenter.pacer = FlipPacer{};
    if (draws_on_processor(path.renderer)) {
        // Scaling a texture on the processor costs most of a core; the
        // window surface, enlarged into directly, a few per cent.
        SDL_DestroyRenderer(path.renderer);
        path.renderer = nullptr;
        if (open_window_surface(window)) {
            presenter.surface_path.window = window;
            presenter.surface_path.whole_window = true;
            return true;
        }
        // The renderer that was made before, with the flags it was made with.
        path.renderer = SDL_CreateRenderer(window, -1, flags);
        if (path.renderer == nullptr) return false;
    }
    SDL_SetRenderDrawColor(path.renderer, 0, 0, 0, 255);
    path.texture =
        SDL_CreateTexture(path.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (path.texture == nullptr) {
        close_presenter(presenter);
        return false;
    }
    // Blocky pixels, as on the old screen; only the sharp step's second half smooths.
    SDL_SetTextureScaleMode(path.texture, SDL_ScaleModeNearest);
    return true;
}

void present_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (!is_open(presenter)) return;
    keep_frame(presenter.frame, pixels, pitch, palette);
    draw_frame(presenter);
    // A sleep to the deadline itself, without a spin; paced from the moment
    // each flip really went out, so a wait that overslept delays the next
    // flip too, never shortens the gap.
    const uint64_t shown_at = sleep_until_ns(flip_deadline(presenter.pacer, monotonic_ns()));
    show_drawn(presenter);
    mark_flip(presenter.pacer, shown_at, presenter.unpaced ? 0 : flip_period_ns);
}

bool is_open(const SdlPresenter& presenter) {
    return presenter.texture_path.texture != nullptr || on_surface(presenter);
}

bool on_surface(const SdlPresenter& presenter) { return presenter.surface_path.window != nullptr; }

void recolour_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (!is_open(presenter)) return;
    keep_frame(presenter.frame, pixels, pitch, palette);
    show_again(presenter);
}

void show_again(SdlPresenter& presenter) {
    if (!is_open(presenter)) return;
    presenter.surface_path.whole_window = true;  // the window changed or was uncovered: its border too
    draw_frame(presenter);
    show_drawn(presenter);
}

void show_volume_bar(SdlPresenter& presenter, int percent) {
    constexpr uint64_t shown_for_ns = 1000000000;
    presenter.marks.volume_level = percent;
    presenter.marks.volume_until_ns = monotonic_ns() + shown_for_ns;
}

bool read_shown_picture(SdlPresenter& presenter, std::vector<uint8_t>& rgb, int& width, int& height) {
    if (!is_open(presenter)) return false;
    // Drawn afresh and read before it is shown: after a present the
    // renderer's buffer holds nothing certain.
    presenter.surface_path.whole_window = true;
    draw_frame(presenter);
    bool read = false;
    if (on_surface(presenter)) {
        SDL_Surface* surface = SDL_GetWindowSurface(presenter.surface_path.window);
        if (surface != nullptr) {
            width = surface->w;
            height = surface->h;
            rgb.resize(static_cast<size_t>(width) * height * 3);
            read = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                     SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) == 0;
        }
    } else {
        SDL_GetRendererOutputSize(presenter.texture_path.renderer, &width, &height);
        rgb.resize(static_cast<size_t>(width) * height * 3);
        read = SDL_RenderReadPixels(presenter.texture_path.renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(),
                                    width * 3) == 0;
    }
    show_drawn(presenter);
    return read;
}

void close_presenter(SdlPresenter& presenter) {
    TexturePath& path = presenter.texture_path;
    if (path.prescaled != nullptr) SDL_DestroyTexture(path.prescaled);
    if (path.texture != nullptr) SDL_DestroyTexture(path.texture);
    if (path.renderer != nullptr) SDL_DestroyRenderer(path.renderer);
    const bool unpaced = presenter.unpaced;
    presenter = SdlPresenter{};
    presenter.unpaced = unpaced;
}
