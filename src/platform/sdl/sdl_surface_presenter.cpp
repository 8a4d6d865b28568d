/*
 * Draws kept frames into SDL's window surface, for renderers found to work on the processor. A
 * drawing enlarges the changed rows, or the whole picture with its border, and leaves in
 * SurfacePath the layout and rectangle it used; marks may then be filled over it, and the update
 * sends the result to the window. whole_window ties the steps together: drawing can set it and the
 * update obeys it, but neither clears it.
 */
#include "platform/sdl/sdl_surface_presenter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/cpu_scaler.h"

namespace {

constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER

// Mesa's rasterisers that run on the processor.
bool is_software_gl(const char* name) {
    // Without a name the renderer does not count as a software one, so the texture path is kept.
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"}) {
        // A substring match, because the driver's name carries more text around these words.
        if (std::strstr(name, software) != nullptr) return true;
    }
    return false;
}

// The GL renderer's name, from the context the renderer made current.
const char* gl_renderer_name() {
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // glGetString answers only with a context current, so both are checked before the call.
    if (get_string == nullptr || SDL_GL_GetCurrentContext() == nullptr) return nullptr;
    return reinterpret_cast<const char*>(get_string(gl_renderer));
}

// ARGB colours in the surface's own format.
void colours_for(const SDL_PixelFormat* format, const uint32_t argb[256], uint32_t out[256]) {
    // Both formats hold red, green and blue at the same bits as the table, so the colours are
    // copied as they are. For a surface with red and blue swapped, the loop below turns 0x00FF8040
    // into 0x004080FF.
    if (format->format == SDL_PIXELFORMAT_RGB888 || format->format == SDL_PIXELFORMAT_ARGB8888) {
        std::memcpy(out, argb, 256 * sizeof(uint32_t));
        return;
    }
    for (int i = 0; i < 256; ++i) {
        out[i] = SDL_MapRGB(format, static_cast<uint8_t>(argb[i] >> 16), static_cast<uint8_t>(argb[i] >> 8),
                            static_cast<uint8_t>(argb[i]));
    }
}

}  // namespace

bool draws_on_processor(SDL_Renderer* renderer) {
    // The environment is asked first, so it overrides detection; any value other than these two
    // falls through to it.
    const char* forced = std::getenv("WENDRIX2_PRESENT");
    if (forced != nullptr && std::strcmp(forced, "surface") == 0) return true;
    if (forced != nullptr && std::strcmp(forced, "texture") == 0) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0) return true;
    // The prefix covers SDL's opengl, opengles and opengles2 renderers; others are taken as not
    // drawing on the processor.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    return is_software_gl(gl_renderer_name());
}

bool open_window_surface(SDL_Window* window) {
    // The window's own framebuffer, not one SDL would make of a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    // Four bytes a pixel are required because the scaler writes whole 32-bit colours.
    return surface != nullptr && surface->format->BytesPerPixel == 4;
}

bool draw_on_window_surface(SurfacePath& path, const KeptFrame& frame, ScaleMode scale) {
    // Fetched anew for each drawing, since SDL replaces the surface when the window's size
    // changes.
    SDL_Surface* surface = SDL_GetWindowSurface(path.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    const PictureLayout layout = lay_out_picture(surface->w, surface->h, frame.width, frame.height,
                                                 scale == ScaleMode::nearest ? ScaleMode::nearest : ScaleMode::integer);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    uint32_t table[256];
    colours_for(surface->format, frame.colours, table);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const WindowSurfaceState& last = path.shown;
    const bool same = last.surface == surface && last.width == surface->w && last.height == surface->h &&
                      last.layout.x == layout.x && last.layout.y == layout.y && last.layout.width == layout.width &&
                      last.layout.height == layout.height;
    // The old value is kept in the condition, so a full redraw already asked for survives an
    // unchanged layout. A new surface or layout needs one too, as the unchanged rows are not yet
    // in place there.
    path.whole_window = path.whole_window || !same;
    int first_row = frame.changed_top;
    int last_row = frame.changed_bottom;
    if (path.whole_window) {
        fill_outside(pixels, surface->pitch, surface->w, surface->h, layout.x, layout.y, layout.width,
                     layout.height, SDL_MapRGB(surface->format, 0, 0, 0));
        first_row = 0;
        last_row = frame.height;
    }
    int top = 0;
    int bottom = 0;
    // The target is the picture's top left corner: at x 80, y 60 with a pitch of 3200 it starts 60
    // * 3200 + 80 * 4 = 192320 bytes in. The rows written come back in top and bottom, counted
    // from the picture's top with bottom exclusive, so 10 and 30 give a rectangle at y 70, 20
    // high.
    scale_frame_rows(frame.pixels.data(), frame.width, frame.width, frame.height, table,
                     pixels + static_cast<std::ptrdiff_t>(layout.y) * surface->pitch + layout.x * 4, surface->pitch,
                     layout.width, layout.height, first_row, last_row, top, bottom);
    path.drawn = SDL_Rect{layout.x, layout.y + top, layout.width, bottom - top};
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    path.shown = WindowSurfaceState{surface, surface->w, surface->h, layout};
    return true;
}

// Leaves the path's drawn rectangle as it was, so a fill reaching outside it needs whole_window
// set to be sure of being shown.
void fill_window_surface(SDL_Window* window, const SDL_Rect& rect, uint8_t grey) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, grey, grey, grey));
}

void update_window_surface(const SurfacePath& path) {
    // The drawn rectangle covers only the picture, so a redrawn border needs the whole surface
    // sent.
    if (path.whole_window) {
        SDL_UpdateWindowSurface(path.window);
        return;
    }
    // A frame with nothing new is still a flip: no rectangle, but the same
    // round trip to the display, so that every frame is paced alike.
    SDL_UpdateWindowSurfaceRects(path.window, &path.drawn, path.drawn.h > 0 ? 1 : 0);
}
