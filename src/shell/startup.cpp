/*
 * Brings the game up, runs its scenes until one ends the loop or the platform reports a quit, and
 * takes it down again. run_game opens the demo session before the window and starts it after
 * start_up, which reads the settings first because the key bindings and the sound switch come from
 * them. A start_up that fails still goes through shut_down, which therefore has to cope with a
 * partly built Game.
 */
#include "shell/startup.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/game.h"
#include "core/paths.h"
#include "core/random.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "input/input.h"
#include "scenes/scenes.h"
#include "shell/demo_session.h"
#include "shell/settings.h"

namespace {

// The game shows no message of its own; one line on standard error tells a
// player at a terminal why it did not start.
bool cannot(const std::string& what) {
    std::fprintf(stderr, "wendrix2: cannot %s\n", what.c_str());
    return false;
}

// Ties a picture file to the Game member that owns its surface, so loading and keying can loop
// over one table.
struct SpriteSheet {
    const char* path;
    uint8_t band_offset;
    std::unique_ptr<Surface> Game::*surface;
};

constexpr SpriteSheet sprite_sheets[] = {
    {"gxp\\plr.gxp", 100, &Game::plr_sheet},
    {"gxp\\enm.gxp", 148, &Game::enm_sheet},
    {"gxp\\bmb.gxp", 196, &Game::bmb_sheet},
    {"gxp\\pat.gxp", 228, &Game::pat_sheet},
};

// One effect that fails to load turns sound off for the run; the slots loaded before it are left
// for release_effects, which shut_down calls whatever this flag says.
void load_effects(Game& game) {
    for (int slot = 0; slot < effect_count; ++slot) {
        if (!load_effect(game, effect_files[slot], slot)) {
            game.sound.available = false;
            return;
        }
    }
}

void free_buffer(auto& buffer) {
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back too.
    buffer.clear();
    buffer.shrink_to_fit();
}

}  // namespace

std::string game_directory_problem() {
    // Only a directory without the pictures' folder holds no game at all: one
    // that lacks a file still starts as the original did, and ends on it.
    std::error_code error;
    // The folder comes from the first sheet's path, so moving the pictures in the table moves this
    // check too.
    const std::filesystem::path pictures = std::filesystem::path(host_path(sprite_sheets[0].path)).parent_path();
    if (std::filesystem::is_directory(pictures, error)) return "";
    const std::filesystem::path here = std::filesystem::current_path(error);
    return here.string() + " holds no game (no " + pictures.string() +
           " folder): run it from the game's directory, e.g. cd build/game, or the installed wendrix2";
}

bool start_up(Game& game) {
    Platform& platform = *game.platform;
    read_settings(game);
    platform.keys_bound(game.key_binding);

    open_display(game, 640, 480, 8);
    if (!game.display.ready) return cannot("open the display");
    platform.hide_cursor();

    if (game.sound_switch) {
        open_sound(game);
        if (!game.sound.available) std::fprintf(stderr, "wendrix2: no sound device: playing without sound\n");
    }
    if (game.sound.available) open_music(game);

    open_input(game);
    if (!game.input.keyboard_ready) return cannot("open the keyboard");

    for (const SpriteSheet& sheet : sprite_sheets) {
        game.*sheet.surface = load_picture(game, sheet.path, sheet.band_offset);
        if (!(game.*sheet.surface)) return false;  // the picture loader has said why
    }

    game.map_surface = create_surface(game, 640, 577);
    if (!game.map_surface) return cannot("create the 640 x 577 map surface");
    game.stage_picture = create_surface(game, 640, 480);
    if (!game.stage_picture) return cannot("create the 640 x 480 stage picture surface");

    // Keys are set once the sheets and both surfaces exist, so each pointer followed here is
    // non-null.
    for (const SpriteSheet& sheet : sprite_sheets) set_sprite_key(*(game.*sheet.surface));

    if (game.sound.available) load_effects(game);

    seed_random_from_clock(game);
    game.frame_mark = platform.tick_count();
    return true;
}

// Also runs after a start_up that stopped halfway: reset on an empty pointer does nothing, and
// effects are stopped only while sound is available.
void shut_down(Game& game) {
    close_music(game);
    if (game.sound.available) stop_effects(game);
    release_effects(game);
    close_sound(game);

    game.map_surface.reset();
    game.plr_sheet.reset();
    game.enm_sheet.reset();
    game.bmb_sheet.reset();
    game.pat_sheet.reset();
    game.stage_picture.reset();
    close_display(game);
    close_input(game);

    free_buffer(game.stage.objects);
    free_buffer(game.stage.tiles);
    write_settings(game);
}

int run_game(Game& game, const DemoFlags& demo) {
    Platform& platform = *game.platform;
    DemoSession session;
    if (!open_demo_session(session, game, demo)) return 1;
    if (!platform.create_window("Wendrix2")) {
        const std::string problem = platform.window_problem();
        cannot("create the window" + (problem.empty() ? "" : ": " + problem));
        return 0;
    }
    if (!start_up(game)) {
        shut_down(game);
        return 0;
    }
    // Comes after start_up has seeded from the clock, so a demo's recorded seed has the last word.
    start_demo_session(session, game);
    for (;;) {
        // The quit message (the window lost the foreground) ends the game
        // at once: no shutdown, and the settings file is not written.
        if (!platform.drain_messages()) return finish_demo_session(session, game, true);
        if (!run_scene(game)) {
            // The session ends first because the closing line's state digest reads the stage
            // objects, which shut_down frees.
            const int code = finish_demo_session(session, game, false);
            shut_down(game);
            return code;
        }
    }
}
