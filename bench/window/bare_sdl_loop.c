/* The floor of the window benchmark: a bare SDL2 program that shows a
 * 640 x 480 8-bit frame 60 times a second the way the game did before it had
 * a processor path: through a 256-colour palette into a streaming texture,
 * scaled into a full-screen window by SDL_RenderCopy, paced by SDL_Delay
 * with the last millisecond spun out. It runs until it is killed. */
#include <SDL.h>

#include <stdint.h>

enum { width = 640, height = 480 };

static void wait_until(uint64_t deadline) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    const uint64_t remaining_ms = (deadline - now) * 1000 / frequency;
    if (remaining_ms > 1) SDL_Delay((uint32_t)(remaining_ms - 1));
    while (SDL_GetPerformanceCounter() < deadline) {
    }
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    static uint8_t frame[width * height];
    static uint32_t table[256];
    for (int i = 0; i < width * height; ++i) frame[i] = (uint8_t)(i * 7 + i / width);
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | (uint32_t)i << 16 | (uint32_t)(255 - i) << 8 | 99u;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    /* As large as the screen from the start, as the game's window is: without
     * a window manager a full-screen request alone leaves it 640 x 480, and
     * the picture would then never be scaled. */
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare SDL loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                                          desktop.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
    SDL_Texture* texture = renderer != NULL ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                SDL_TEXTUREACCESS_STREAMING, width, height)
                                            : NULL;
    if (texture == NULL) return 1;
    SDL_RenderSetLogicalSize(renderer, width, height);
    const uint64_t period = SDL_GetPerformanceFrequency() / 60;
    uint64_t next = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        void* out = NULL;
        int pitch = 0;
        if (SDL_LockTexture(texture, NULL, &out, &pitch) == 0) {
            for (int y = 0; y < height; ++y) {
                uint32_t* row = (uint32_t*)((uint8_t*)out + y * pitch);
                for (int x = 0; x < width; ++x) row[x] = table[frame[y * width + x]];
            }
            SDL_UnlockTexture(texture);
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, NULL, NULL);
        wait_until(next);
        next = SDL_GetPerformanceCounter() + period;
        SDL_RenderPresent(renderer);
    }
}
