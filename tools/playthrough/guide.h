// What the search aims for in one stage and how it judges a moment of play:
// the way over the stage's footings to where a target can be shot from (or to
// the corner exit), the energy kept, and the boss's beam bands to stay out of.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game.h"
#include "footing_graph.h"

enum class Goal { kills, corner_exit, boss };

struct Guide {
    Goal goal = Goal::kills;
    FootingGraph footings;
    std::vector<size_t> targets;               // records to destroy (Goal::kills)
    std::vector<std::vector<int32_t>> costs;   // per footing: one per target, or the corner's
};

// Sets up the guide for the stage that has just been loaded.
Guide make_guide(const Game& game, Goal goal);

// Higher is better; only moments of play are compared.
double judge(const Guide& guide, const Game& game);

// Moments that judge alike and would play alike share a key.
uint64_t moment_key(const Guide& guide, const Game& game);

// Whether a shot fired now would fly at something worth hitting.
bool worth_firing(const Guide& guide, const Game& game);

// Targets destroyed so far (Goal::kills) or hit points taken from the boss.
int32_t progress(const Guide& guide, const Game& game);
