// What a focus change or the Pause key does to the game, by the options: the
// window's messages go in, "quit" or "paused" comes out. The real window and
// the headless one share it.
#pragma once

#include "platform/port/port_options.h"

struct PauseState {
    // Some window managers give the focus only a while after the window
    // appears; only a loss after the window first had it counts.
    bool had_focus = false;
    bool by_focus = false;
    bool by_key = false;
    bool quit = false;
};

void focus_gained(PauseState& state);
// Also for a minimised window: the original ended on either.
void focus_lost(PauseState& state, const PortOptions& options);
void pause_key_pressed(PauseState& state, const PortOptions& options);
inline bool is_paused(const PauseState& state) { return state.by_focus || state.by_key; }
