/* The floor of the page benchmark: SDL2 (the same build as the game's page)
 * with nothing else, presenting a 640 x 480 8-bit frame through a 256-colour
 * palette on every animation frame, as the game's presenter does: converted
 * into a streaming texture, copied to the canvas, shown. The frame changes
 * each time, so every refresh uploads a new picture. */
#include <SDL.h>
#include <emscripten.h>

#include <stdint.h>

enum { width = 640, height = 480 };

static SDL_Renderer* renderer;
static SDL_Texture* texture;
static uint8_t frame[width * height];
static uint32_t palette[256];
static unsigned tick;

static void show_next_frame(void) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame[y * width + x] = (uint8_t)((x >> 3) + (y >> 3) + tick);
    }
    void* pixels = NULL;
    int pitch = 0;
    if (SDL_LockTexture(texture, NULL, &pixels, &pitch) == 0) {
        for (int y = 0; y < height; ++y) {
            uint32_t* row = (uint32_t*)((uint8_t*)pixels + y * pitch);
            for (int x = 0; x < width; ++x) row[x] = palette[frame[y * width + x]];
        }
        SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    ++tick;
}

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare SDL page", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, 0);
    if (window == NULL) return 1;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == NULL) return 1;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == NULL) return 1;
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (uint32_t)i << 16 | (uint32_t)(255 - i) << 8 | (uint32_t)(i * 7 & 255);
    /* 0 frames a second: on the browser's animation frames. */
    emscripten_set_main_loop(show_next_frame, 0, 1);
    return 0;
}
