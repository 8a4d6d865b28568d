/*
 * Records focus loss and the Pause key as separate pause causes, so regaining focus never ends a
 * pause made by the key.
 */
#include "platform/port/port_pause.h"

void focus_gained(PauseState& state) {
    state.had_focus = true;
    state.by_focus = false;
}

void focus_lost(PauseState& state, const PortOptions& options) {
    if (!state.had_focus) return;
    if (options.focus_loss == FocusLoss::quit) {
        state.quit = true;
    } else {
        state.by_focus = true;
    }
}

void pause_key_pressed(PauseState& state, const PortOptions& options) {
    if (options.pause_key) state.by_key = !state.by_key;
}
