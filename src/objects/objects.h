#pragma once

struct Game;

// The object walk, ending with the player's hits and drawing and the corner exit.
void update_objects(Game& game);
