/*
 * Declares the clock step and the status drawing, which also counts kills.
 */
#pragma once

struct Game;

void update_play_clock(Game& game);
bool draw_status(Game& game);
