// The scene sequencer and the scenes that are not play.
#pragma once

struct Game;

bool run_scene(Game& game);

bool opening_scene(Game& game);
bool fade_out_scene(Game& game);
bool stage_start_scene(Game& game);
bool stage_clear_scene(Game& game);
bool game_over_scene(Game& game);
bool ending_scene(Game& game);
bool boss_entrance_scene(Game& game);
