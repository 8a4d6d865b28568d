// The page's key choice (web_keys.cpp), reaching the running game.
#pragma once

struct Game;

// The game whose bindings a choice changes at once; nullptr when none runs.
void take_keys_to(Game* game);
