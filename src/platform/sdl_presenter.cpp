#include "platform/sdl_presenter.h"

#include <cstring>

namespace {

constexpr uint64_t flips_per_second = 60;

// SDL_Delay mostly oversleeps by a tenth of a millisecond; the last
// millisecond or so is spun out on the performance counter.
constexpr uint64_t spin_margin_ms = 1;

// Returns the counter's reading once the deadline has come.
uint64_t wait_until(uint64_t deadline) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) return now;
    const uint64_t remaining_ms = (deadline - now) * 1000 / frequency;
    if (remaining_ms > spin_margin_ms) SDL_Delay(static_cast<uint32_t>(remaining_ms - spin_margin_ms));
    while ((now = SDL_GetPerformanceCounter()) < deadline) {
    }
    return now;
}

void draw_frame(SdlPresenter& presenter, const PaletteEntry* palette) {
    uint32_t table[256];
    palette_to_argb(palette, table);
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(presenter.texture, nullptr, &out, &out_pitch) != 0) return;
    convert_frame(presenter.frame.data(), presenter.width, table, static_cast<uint8_t*>(out), out_pitch,
                  presenter.width, presenter.height);
    SDL_UnlockTexture(presenter.texture);
    SDL_RenderClear(presenter.renderer);
    SDL_RenderCopy(presenter.renderer, presenter.texture, nullptr, nullptr);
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
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* row = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_pitch);
        // One lookup and one store per pixel; unrolled, the loop itself costs nothing.
#pragma GCC unroll 8
        for (int x = 0; x < width; ++x) row[x] = table[source[x]];
    }
}

uint64_t flip_deadline(const FlipPacer& pacer, uint64_t now) {
    return pacer.started && now < pacer.next ? pacer.next : now;
}

void mark_flip(FlipPacer& pacer, uint64_t shown_at, uint64_t period) {
    pacer.started = true;
    pacer.next = shown_at + period;
}

bool open_presenter(SdlPresenter& presenter, SDL_Window* window, int width, int height) {
    // Blocky pixels, as on the old screen; set before the texture exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // No vsync: the pacer alone spaces the flips, and a vsync wait on top of it
    // would add up to a refresh to every frame.
    presenter.renderer = SDL_CreateRenderer(window, -1, 0);
    if (presenter.renderer == nullptr) return false;
    SDL_RenderSetLogicalSize(presenter.renderer, width, height);
    SDL_SetRenderDrawColor(presenter.renderer, 0, 0, 0, 255);
    presenter.texture =
        SDL_CreateTexture(presenter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (presenter.texture == nullptr) {
        close_presenter(presenter);
        return false;
    }
    presenter.width = width;
    presenter.height = height;
    presenter.frame.assign(static_cast<size_t>(width) * height, 0);
    presenter.pacer = FlipPacer{};
    return true;
}

void present_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    if (presenter.texture == nullptr) return;
    for (int y = 0; y < presenter.height; ++y) {
        std::memcpy(presenter.frame.data() + static_cast<size_t>(y) * presenter.width,
                    pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(presenter.width));
    }
    draw_frame(presenter, palette);
    // Paced from the moment each flip really went out: a wait that overslept
    // delays the next flip too, never shortens the gap.
    const uint64_t shown_at = wait_until(flip_deadline(presenter.pacer, SDL_GetPerformanceCounter()));
    SDL_RenderPresent(presenter.renderer);
    mark_flip(presenter.pacer, shown_at, SDL_GetPerformanceFrequency() / flips_per_second);
}

void recolour_frame(SdlPresenter& presenter, const PaletteEntry* palette) {
    if (presenter.texture == nullptr) return;
    draw_frame(presenter, palette);
    SDL_RenderPresent(presenter.renderer);
}

void close_presenter(SdlPresenter& presenter) {
    if (presenter.texture != nullptr) SDL_DestroyTexture(presenter.texture);
    if (presenter.renderer != nullptr) SDL_DestroyRenderer(presenter.renderer);
    presenter = SdlPresenter{};
}
