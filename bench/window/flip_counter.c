/* Preloaded into the game or the bare loop by the window benchmark: counts
 * the flips (SDL_RenderPresent, SDL_UpdateWindowSurface and
 * SDL_UpdateWindowSurfaceRects) into the 8 bytes of the file named by
 * WENDRIX2_FLIP_COUNT, mapped shared, so that the benchmark reads the frame
 * rate without the program writing anything. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* flips;

static void count_flip(void) {
    if (flips == NULL) {
        const char* path = getenv("WENDRIX2_FLIP_COUNT");
        const int file = path != NULL ? open(path, O_RDWR) : -1;
        if (file < 0) return;
        void* mapped = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        if (mapped == MAP_FAILED) return;
        flips = mapped;
    }
    __atomic_add_fetch(flips, 1, __ATOMIC_RELAXED);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    count_flip();
    real(renderer);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    count_flip();
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    count_flip();
    return real(window, rects, count);
}
