// The behaviour of each object type in its turn of the object walk: it moves
// the object, changes its fields, fires and draws it. `visible` is what the
// walk decided at the start of the turn.
#pragma once

struct Game;
struct ObjectRecord;

// Types 0, 1, 3 and 4: shuttle along a fixed leg, on the screen or not.
void update_patrol(Game& game, ObjectRecord& object, bool visible);

// Type 5: only drawn.
void draw_energy_item(Game& game, const ObjectRecord& object, bool visible);
// Type 5 touched by the player: energy and removal without an explosion.
void collect_energy_item(Game& game, ObjectRecord& item);

// Type 6: flies while on the screen and stops at solid tiles.
void update_bullet(Game& game, ObjectRecord& bullet, bool visible);
// Types 7 and 8: reload and fire their bullet while on the screen.
void update_turret(Game& game, int record_index, bool visible);
