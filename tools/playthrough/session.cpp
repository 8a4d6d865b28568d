/*
 * Runs the game one run_scene() at a time, with key state built afresh from a Keys value before
 * each call. start_session() comes first, since it gives the game its platform; play_call() then
 * adds the record on top of try_call().
 */
#include "session.h"

#include "input/input.h"
#include "scenes/scenes.h"
#include "shell/startup.h"

namespace {

// The keys as the game's own bindings name them.
void hold(Session& session, const Keys& keys) {
    HeadlessPlatform& platform = session.platform;
    const uint32_t* binding = session.game->key_binding;
    platform.release_all_keys();
    // The mask keeps the index within 0 to 255: a binding of 0x141 would press key 0x41.
    auto press = [&](Action action) { platform.keys[binding[action] & 0xFF] = 0x80; };
    if (keys.fire) press(action_fire);
    if (keys.jump) press(action_jump);
    if (keys.left) press(action_left);
    if (keys.right) press(action_right);
}

}  // namespace

bool start_session(Session& session, std::string& error) {
    // The game keeps a pointer into the session, so the session must not move afterwards.
    session.game->platform = &session.platform;
    session.platform.create_window("Wendrix2");
    if (!start_up(*session.game)) {
        error = "the game did not start in this directory";
        return false;
    }
    return true;
}

bool try_call(Session& session, const Keys& keys) {
    hold(session, keys);
    session.platform.headless_audio().events.clear();  // nobody reads them; they would pile up
    return run_scene(*session.game);
}

bool play_call(Session& session, const Keys& keys) {
    session.inputs.push_back(keys);
    ++session.call;
    return try_call(session, keys);
}
