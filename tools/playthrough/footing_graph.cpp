/*
 * Builds a graph of the spots where the upright player can stand and answers distance questions
 * over it. make_footing_graph first numbers the spots from the solid tiles, then tests walks,
 * drops and jumps between them with the body's box. Edges are stored under the node they arrive
 * at, because costs_to spreads outwards from the goals and needs the ways in. cost_at then maps a
 * moving player onto a nearby node, and footing_map turns the edges round again to show what can
 * be reached.
 */
#include "footing_graph.h"

#include <algorithm>
#include <queue>

#include "world/tile_probe.h"

namespace {

constexpr int32_t body_width = 17;
constexpr int32_t body_height = 44;
constexpr int32_t highest_rise = 104;   // a held jump rises 110 pixels
constexpr int32_t farthest_jump = 128;  // across, at about 6 pixels a frame

bool column_fits(const Game& game, int32_t x, int32_t from_y, int32_t to_y) {
    if (from_y > to_y) std::swap(from_y, to_y);
    // Steps of 8 pixels cannot skip a 32-pixel tile, and the end point is tested by itself because
    // the steps may not land on it.
    for (int32_t y = from_y; y < to_y; y += footing_step) {
        if (!body_fits(game, x, y)) return false;
    }
    return body_fits(game, x, to_y);
}

bool row_fits(const Game& game, int32_t y, int32_t from_x, int32_t to_x) {
    if (from_x > to_x) std::swap(from_x, to_x);
    for (int32_t x = from_x; x < to_x; x += footing_step) {
        if (!body_fits(game, x, y)) return false;
    }
    return body_fits(game, to_x, y);
}

// Probes the body's two outer pixel columns, x and x + 16, so one foot over a ledge still stands.
// At 17 pixels wide the body touches two tiles at most.
bool has_ground(const Game& game, int32_t x, int32_t tile_row) {
    return tile_solid(game, x, tile_row * 32) || tile_solid(game, x + 16, tile_row * 32);
}

// The tile row a body dropping straight down at x from y lands on, or -1.
int32_t landing_row(const Game& game, const FootingGraph& graph, int32_t x, int32_t y) {
    for (int32_t row = std::max(1, (y + 47) / 32); row < graph.tile_rows; ++row) {
        const int32_t standing_y = row * 32 - 47;
        // The division rounds down and may give a row already passed: y = 280 starts at row 10,
        // whose standing height 273 is above it, so row 11 at 305 comes next.
        if (standing_y < y) continue;
        if (!column_fits(game, x, y, standing_y)) return -1;
        if (has_ground(game, x, row)) return row;
    }
    return -1;
}

// A jump from (x, y) to the footing (to_x, to_y), drawn as a run-up of up to
// two steps at the start height (a running jump leaves the ledge as it
// rises), a rise, a crossing at the top and a drop.
bool jump_fits(const Game& game, int32_t x, int32_t y, int32_t to_x, int32_t to_y) {
    const int32_t side = to_x > x ? 1 : to_x < x ? -1 : 0;
    for (int32_t run_up : {0, footing_step, 2 * footing_step}) {
        const int32_t rise_x = x + side * std::min(run_up, std::abs(to_x - x));
        // Longer run-ups cross the same blocked stretch, so none of them can fit either.
        if (!row_fits(game, y, x, rise_x)) break;
        // Smaller y is higher. The low tops pass under ceilings, the full rise over obstacles.
        // Climbing three tile rows takes 96 pixels, and 8 of clearance make exactly the 104
        // allowed.
        for (int32_t top : {std::min(y, to_y) - 8, std::min(y, to_y) - 40, y - highest_rise}) {
            if (top < y - highest_rise || top > to_y) continue;
            if (column_fits(game, rise_x, y, top) && row_fits(game, top, rise_x, to_x) && column_fits(game, to_x, top, to_y)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool body_fits(const Game& game, int32_t x, int32_t y) {
    if (x < 0 || x + body_width > game.stage.width_px) return false;
    // Subtracting one for a negative y keeps the part above the map out of row 0; rows below 0
    // count as open. A body standing on row 10 has y = 273 and ends at pixel 316, in row 9, so its
    // own ground does not block it.
    for (int32_t row = y / 32 - (y < 0); row <= (y + body_height - 1) / 32; ++row) {
        for (int32_t column = x / 32; column <= (x + body_width - 1) / 32; ++column) {
            if (row >= 0 && tile_solid(game, column * 32, row * 32)) return false;
        }
    }
    return true;
}

FootingGraph make_footing_graph(const Game& game) {
    FootingGraph graph;
    // The last column must still hold the whole body: a 640-pixel stage gives 623 / 8 + 1 = 78
    // columns, the last at x = 616.
    graph.columns = (game.stage.width_px - body_width) / footing_step + 1;
    graph.tile_rows = game.stage.height_px / 32;
    graph.node_of.assign(static_cast<size_t>(graph.columns) * graph.tile_rows, -1);
    for (int32_t row = 1; row < graph.tile_rows; ++row) {
        for (int32_t column = 0; column < graph.columns; ++column) {
            const int32_t x = column * footing_step, y = row * 32 - 47;
            if (!has_ground(game, x, row) || !body_fits(game, x, y)) continue;
            graph.node_of[static_cast<size_t>(column) * graph.tile_rows + row] = static_cast<int32_t>(graph.node_x.size());
            graph.node_x.push_back(x);
            graph.node_y.push_back(y);
        }
    }
    graph.arrivals.resize(graph.node_x.size());
    auto node = [&](int32_t column, int32_t row) {
        if (column < 0 || column >= graph.columns || row < 0 || row >= graph.tile_rows) return -1;
        return graph.node_of[static_cast<size_t>(column) * graph.tile_rows + row];
    };
    const int32_t reach = farthest_jump / footing_step;
    for (int32_t from = 0; from < static_cast<int32_t>(graph.node_x.size()); ++from) {
        const int32_t x = graph.node_x[from], y = graph.node_y[from];
        const int32_t column = x / footing_step, row = (y + 47) / 32;
        for (int32_t side : {-1, 1}) {
            // Walking on, or off the edge and down.
            const int32_t next = node(column + side, row);
            if (next >= 0) {
                graph.arrivals[next].push_back({from, 1});
            } else if (body_fits(game, x + side * footing_step, y)) {
                const int32_t down = landing_row(game, graph, x + side * footing_step, y);
                const int32_t landing = down >= 0 ? node(column + side, down) : -1;
                if (landing >= 0) graph.arrivals[landing].push_back({from, 2});
            }
        }
        // Jumps: up to a height, across, and down onto another footing.
        for (int32_t c = std::max(0, column - reach); c <= std::min(graph.columns - 1, column + reach); ++c) {
            for (int32_t r = std::max(1, row - 4); r < std::min(graph.tile_rows, row + 6); ++r) {
                const int32_t to = node(c, r);
                if (to < 0 || to == from) continue;
                const int32_t to_x = graph.node_x[to], to_y = graph.node_y[to];
                // Four rows up would be 128 pixels, so of the rows above only three get past this.
                if (to_y < y - highest_rise) continue;
                if (jump_fits(game, x, y, to_x, to_y)) {
                    // Four columns across and two rows up cost 2 + 4 + 64 / 8 = 14; coming down
                    // adds nothing.
                    graph.arrivals[to].push_back({from, 2 + std::abs(c - column) + std::max(0, y - to_y) / footing_step});
                }
            }
        }
    }
    return graph;
}

std::vector<int32_t> costs_to(const FootingGraph& graph, const Game& game,
                              const std::function<bool(int32_t x, int32_t y)>& goal) {
    std::vector<int32_t> costs(graph.node_x.size(), no_way);
    using Entry = std::pair<int32_t, int32_t>;  // cost, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int32_t n = 0; n < static_cast<int32_t>(graph.node_x.size()); ++n) {
        const int32_t x = graph.node_x[n], y = graph.node_y[n];
        // A goal met in mid-jump counts 1 for each 8 pixels of rise, so one 24 pixels up gives 3.
        // The first blocked height ends the climb, as a jump could not pass it.
        for (int32_t rise = 0; rise <= highest_rise && body_fits(game, x, y - rise); rise += footing_step) {
            if (goal(x, y - rise)) {
                costs[n] = rise / footing_step;
                queue.push({costs[n], n});
                break;
            }
        }
    }
    while (!queue.empty()) {
        const auto [cost, n] = queue.top();
        queue.pop();
        // The queue keeps outdated entries when a node gets cheaper; this drops them.
        if (cost > costs[n]) continue;
        for (const auto& [from, step] : graph.arrivals[n]) {
            if (cost + step < costs[from]) {
                costs[from] = cost + step;
                queue.push({costs[from], from});
            }
        }
    }
    return costs;
}

int32_t cost_at(const FootingGraph& graph, const std::vector<int32_t>& costs, const Game& game) {
    const Player& player = game.player;
    // Rounds to the nearest column, so x = 13 becomes column 2 at 16.
    const int32_t column = std::clamp((player.x + footing_step / 2) / footing_step, 0, graph.columns - 1);
    int32_t row = -1;
    for (int32_t r = std::max(1, (player.y + 47) / 32); r < graph.tile_rows && row < 0; ++r) {
        if (has_ground(game, player.x, r)) row = r;
    }
    if (row < 0) return no_way;
    int32_t best = no_way;
    // Widens up to three columns to either side until a node with a way turns up. A node without
    // one adds d to no_way, which min discards, so the result is then exactly no_way.
    for (int32_t d = 0; d <= 3 && best == no_way; ++d) {
        for (int32_t c : {column - d, column + d}) {
            if (c < 0 || c >= graph.columns) continue;
            const int32_t n = graph.node_of[static_cast<size_t>(c) * graph.tile_rows + row];
            if (n >= 0) best = std::min(best, costs[n] + d);
        }
    }
    return best;
}

std::string footing_map(const FootingGraph& graph, int32_t player_x, int32_t player_y) {
    std::vector<std::vector<int32_t>> departures(graph.node_x.size());
    for (size_t to = 0; to < graph.arrivals.size(); ++to) {
        for (const auto& [from, cost] : graph.arrivals[to]) departures[static_cast<size_t>(from)].push_back(static_cast<int32_t>(to));
    }
    std::vector<uint8_t> reached(graph.node_x.size());
    std::vector<int32_t> open;
    for (size_t n = 0; n < graph.node_x.size(); ++n) {
        // Only a player standing upright at a footing's height matches; in the air there is no
        // start and the footings all show 'x'.
        if (graph.node_x[n] == player_x / footing_step * footing_step && graph.node_y[n] == player_y) {
            reached[n] = 1;
            open.push_back(static_cast<int32_t>(n));
        }
    }
    while (!open.empty()) {
        const int32_t n = open.back();
        open.pop_back();
        for (int32_t next : departures[static_cast<size_t>(n)]) {
            if (!reached[static_cast<size_t>(next)]) {
                reached[static_cast<size_t>(next)] = 1;
                open.push_back(next);
            }
        }
    }
    std::string map;
    const int32_t per_tile = 32 / footing_step;
    for (int32_t row = 0; row < graph.tile_rows; ++row) {
        // Only each fourth column is drawn, so a footing that lies wholly between two of them
        // shows as '.'.
        for (int32_t column = 0; column < graph.columns; column += per_tile) {
            const int32_t n = graph.node_of[static_cast<size_t>(column) * graph.tile_rows + row];
            map += n < 0 ? '.' : reached[static_cast<size_t>(n)] ? '#' : 'x';
        }
        map += '\n';
    }
    return map;
}
