/*
 * Runs the game against a simulated platform, one scene call per turn of a loop. In each turn the
 * script's step is turned into messages and held keys, the platform's messages are drained, the
 * scene runs unless paused, and then the dump and snapshot for that call are taken. The settings
 * copy and the demo are prepared before start-up, and most ways out of the loop pass through the
 * demo's finish and the game's shutdown.
 */
#include "runner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/game.h"
#include "files/files.h"
#include "files/scratch_dir.h"
#include "formats/settings_layout.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "scenes/scenes.h"
#include "shell/demo_session.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state_dump.h"
#include "snapshot.h"

namespace {

// Clears everything before applying the step, so a key missing from the new step is released. A
// null step, before the script's first line, leaves nothing held. Codes come from scan_code_of.
void hold(HeadlessPlatform& platform, const ScriptStep* step) {
    platform.keys.fill(0);
    platform.joystick = JoystickState{};
    if (step == nullptr) return;
    for (int code : step->keys) platform.keys[static_cast<size_t>(code)] = 0x80;
    platform.joystick = step->joystick;
}

// Messages go out in the order they were written on the line, so "FOCUS:off FOCUS:on" loses the
// focus and then regains it.
void send(HeadlessPlatform& platform, const ScriptStep& step) {
    for (const WindowMessage message : step.messages) {
        switch (message) {
            case WindowMessage::focus_off: platform.post_focus(false); break;
            case WindowMessage::focus_on: platform.post_focus(true); break;
            case WindowMessage::pause_key: platform.post_pause_key(); break;
        }
    }
}

// Zero padding makes names sort in call order: call 42 gives call-00000042.png. Even a 20-digit
// call number fits the 32 characters.
std::string snapshot_name(const std::string& dir, uint64_t call) {
    char name[32];
    std::snprintf(name, sizeof name, "call-%08llu.png", static_cast<unsigned long long>(call));
    return dir + "/" + name;
}

// The game reads the player's settings file as it always does, and writes a
// copy of it in a directory of its own, removed with the copy. What the game
// cannot read, it meets as it is and reports itself; the copy then starts as
// a missing file does.
class ScratchSettings {
public:
    // False when the copy cannot be made.
    bool make(Game& game, std::string& error) {
        dir_ = make_scratch_dir("wendrix2-headless");
        if (dir_.empty()) {
            error = std::string("cannot make a directory for the copy of the settings file ") + settings_file_path;
            return false;
        }
        // Set before the read, so a settings file that cannot be read still leaves the game with a
        // scratch path, at which no file exists yet.
        game.settings_scratch = (dir_ / "wdcnf.gxf").string();
        std::vector<uint8_t> bytes;
        if (!read_file_limited(settings_file_path, largest_settings_file, bytes).ok()) return true;
        const FileResult copied = replace_file(game.settings_scratch, bytes);
        if (!copied.ok()) error = std::string("cannot copy the settings file ") + settings_file_path + ": " + copied.reason;
        return copied.ok();
    }
    ~ScratchSettings() {
        std::error_code ignored;
        // An empty path means no directory was made, as when the settings are to be written for
        // real.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

RunResult run_headless(const RunOptions& options, std::ostream& dump) {
    HeadlessPlatform platform(options.start_tick);
    platform.joystick_attached = options.script.uses_joystick;
    platform.options = options.port;
    auto game = std::make_unique<Game>();
    game->platform = &platform;

    RunResult result;
    ScratchSettings scratch;
    // Must come before start_up, so that the scratch path is in place before the game runs.
    if (!options.write_settings && !scratch.make(*game, result.error)) {
        result.end = RunEnd::start_up_failed;
        return result;
    }
    DemoSession demo;
    if (!open_demo_session(demo, *game, options.demo)) {
        result.end = RunEnd::demo_refused;
        return result;
    }
    platform.create_window("Wendrix2");
    if (!start_up(*game)) {
        shut_down(*game);
        result.end = RunEnd::start_up_failed;
        result.error = "the game did not start (see the line above)";
        return result;
    }

    start_demo_session(demo, *game);
    // The cursor keeps a pointer into options.script, which outlives the loop.
    ScriptCursor cursor{&options.script};
    std::vector<AudioEvent>& events = platform.headless_audio().events;
    const ScriptStep* sent = nullptr;
    for (uint64_t call = 0; !options.calls || call < *options.calls; ++call) {
        const ScriptStep* step = advance_to(cursor, call);
        // A step stays in force over many calls, but its messages are sent only at the call where
        // it first appears. With steps at 10 and 50, calls 11 to 49 still hold the keys of step 10
        // and send nothing.
        if (step != sent && step != nullptr) send(platform, *step);
        sent = step;
        hold(platform, step);
        // Emptied each turn, so a dump line carries the audio events of its own call alone.
        events.clear();
        // As in the game's main loop; a paused game makes no call and takes no time.
        if (!platform.drain_messages()) {
            result.end = RunEnd::window_quit;
            // This way out skips shut_down, since a quit by focus loss ends the game at once. The
            // call under way is not counted in result.calls.
            if (finish_demo_session(demo, *game, true) != 0) result.end = RunEnd::demo_out_of_step;
            return result;
        }
        // A paused call skips run_scene but still counts, and can still be dumped or snapshotted.
        const bool going_on = platform.paused() || run_scene(*game);
        result.calls = call + 1;
        if (options.dump_calls && contains(*options.dump_calls, call)) {
            dump << state_json_line(*game, call, platform.tick_count(), events) << '\n';
        }
        if (options.snapshot_calls && contains(*options.snapshot_calls, call)) {
            if (options.snapshot_digests != nullptr) {
                char line[48];
                std::snprintf(line, sizeof line, "%llu %016llx\n", static_cast<unsigned long long>(call),
                              static_cast<unsigned long long>(snapshot_digest(platform)));
                *options.snapshot_digests << line;
            } else if (!write_snapshot(platform, snapshot_name(options.snapshot_dir, call), result.error)) {
                result.end = RunEnd::snapshot_failed;
                break;
            }
        }
        if (!going_on) {
            // run_scene returns false both for a normal end and for a failed load; the Escape key,
            // read from the game's own input, tells them apart.
            const bool escape_held = (game->input.keys[key_escape] & 0x80) != 0;
            result.end = escape_held ? RunEnd::game_ended : RunEnd::scene_failed;
            if (!escape_held) result.error = "the game stopped: a file it needed could not be loaded (see the line above)";
            break;
        }
    }
    // A demo that ended differently overrides whatever end the loop had set.
    if (finish_demo_session(demo, *game, false) != 0) result.end = RunEnd::demo_out_of_step;
    shut_down(*game);
    return result;
}
