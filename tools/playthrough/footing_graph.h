// Where the player can stand in a stage and, roughly, how it gets from one
// footing to another: walking, dropping off an edge, or a jump that rises,
// crosses and comes down through open space. Distances over it guide the
// search around ledges that a straight line through the air would ignore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/game.h"

constexpr int32_t footing_step = 8;         // pixels between footings along a ledge
constexpr int32_t no_way = 1 << 28;

struct FootingGraph {
    int32_t columns = 0;       // footings x = column * footing_step
    int32_t tile_rows = 0;     // a footing stands on the tile row it is numbered by
    std::vector<int32_t> node_of;   // column x tile row -> node, or -1
    std::vector<int32_t> node_x;
    std::vector<int32_t> node_y;    // the upright player's y
    // Reversed edges: for each node, the nodes it can be reached from, and the cost.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> arrivals;
};

FootingGraph make_footing_graph(const Game& game);

// The cost from every node to the nearest node for which `goal(x, y)` holds,
// where (x, y) runs over the footing itself and the heights a jump from it reaches.
std::vector<int32_t> costs_to(const FootingGraph& graph, const Game& game,
                              const std::function<bool(int32_t x, int32_t y)>& goal);

// The cost of the player's footing, or of the one it will land on.
int32_t cost_at(const FootingGraph& graph, const std::vector<int32_t>& costs, const Game& game);

// A text map of the footings, one line per tile row, one character per
// 32 pixels: '#' a footing reachable from the player's, 'x' one that is not.
std::string footing_map(const FootingGraph& graph, int32_t player_x, int32_t player_y);

// Whether the upright player's box at (x, y) meets no solid tile.
bool body_fits(const Game& game, int32_t x, int32_t y);
