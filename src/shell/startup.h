// The start-up and shutdown sequences and the main loop.
#pragma once

#include <string>
#include "platform/port/port_command_line.h"

struct Game;

// Empty when the current directory holds the game's files; else why not, with
// a hint, for the line the game prints before it opens anything.
std::string game_directory_problem();

// Creates nothing but the game's subsystems: the window must exist.
bool start_up(Game& game);
// Releases what exists, then writes the settings file.
void shut_down(Game& game);
// Process entry after the platform exists; returns the exit code: 0, or 1
// when a demo cannot be played or its play went out of step with it.
int run_game(Game& game, const DemoFlags& demo = {});
