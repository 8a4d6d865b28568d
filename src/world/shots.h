/*
 * Runs one tick of the player's shots, including firing new ones.
 */
#pragma once

struct Game;

void update_shots(Game& game);
