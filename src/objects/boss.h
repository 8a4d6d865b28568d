// The boss of the last stage (object type 9) and its work record, the record
// right after it in Stage.objects.
#pragma once

struct Game;

// The boss's phase step and drawing, in its turn of the object walk, every
// frame, visible or not. A boss without a work record behind it is drawn but
// does not act.
void update_boss(Game& game, int record_index);
// A shot has hit the boss: outside the beam it costs a hit point, and the
// last one clears the stage. The caller frees the shot either way.
void boss_shot_hit(Game& game, int record_index);
