/*
 * Searches for inputs that clear a stage by trying a fixed set of moves from many saved states at
 * once. At each depth every kept branch is combined with every move, and worker threads play the
 * trials out, each on its own session. If a trial wins, its inputs are rebuilt from a tree of
 * earlier moves; otherwise the best distinct survivors become the next beam. Saved states let a
 * trial start anywhere without replaying the moves that led there.
 */
#include "beam_search.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// A move from one footing to the next: keys held for a few frames, then
// other keys held until the player stands again (or a second has passed).
struct Move {
    Keys first;
    int first_frames = 0;
    Keys then;
};

// Limits the second part of a move, so a player who never gets back to standing cannot hold up a
// trial.
constexpr int most_frames_to_land = 60;

struct Branch {
    // Stays -1 for the starting state, which no move led to.
    int node = -1;  // in the tree of moves made
    PlayState state;
};

struct TreeNode {
    // Index of the move before this one, or -1 for a first move. Indices stay valid while the
    // vector grows, where pointers would not.
    int parent = -1;
    std::vector<Keys> keys;
};

// One branch played on with one move. The score, key and state are filled in only if the trial is
// still alive at its end.
struct Trial {
    size_t branch = 0;
    const Move* move = nullptr;
    bool alive = false;
    bool won = false;
    double score = 0;
    uint64_t key = 0;
    std::vector<Keys> keys;
    PlayState state;
};

// Gives 44 moves: 2 waits, 6 runs, and 36 jumps from 4 hold times, 3 ways rising and 3 ways
// falling. Each one multiplies the trials at every depth.
std::vector<Move> all_moves() {
    const Keys none, left{false, false, true, false}, right{false, false, false, true};
    const Keys ways[] = {left, none, right};
    std::vector<Move> moves;
    for (int frames : {4, 12}) moves.push_back(Move{none, frames, none});
    for (int frames : {2, 6, 14}) {
        moves.push_back(Move{left, frames, left});
        moves.push_back(Move{right, frames, right});
    }
    // Jumps: a way to go while the jump key is held, which sets the height,
    // then a way to go until landing.
    for (int frames : {1, 4, 7, 10}) {
        for (const Keys& rising : ways) {
            for (const Keys& falling : ways) {
                Keys jump = rising;
                jump.jump = true;
                moves.push_back(Move{jump, frames, falling});
            }
        }
    }
    return moves;
}

bool standing(const Game& game) { return game.player.posture == posture_upright && game.player.frame >= 0; }

// One call of a move; false when play is over (won, lost or stopped).
bool move_call(Session& session, const Guide& guide, const Keys& held, Trial& trial) {
    Game& game = *session.game;
    Keys keys = held;
    // Firing is decided afresh for each call from the current state, so it is not part of a move.
    // The keys are recorded with it, before the call, so that the inputs replay exactly what was
    // played, the last call included.
    keys.fire = worth_firing(guide, game);
    trial.keys.push_back(keys);
    return try_call(session, keys) && game.scene == scene_play;
}

void run_trial(Session& session, const Branch& branch, const Guide& guide, Trial& trial) {
    Game& game = *session.game;
    // The session still holds the state its previous trial left, so it must be reset first.
    restore_play_state(game, branch.state);
    trial.keys.clear();
    bool playing = true;
    for (int f = 0; playing && f < trial.move->first_frames; ++f) playing = move_call(session, guide, trial.move->first, trial);
    // A run or wait that ends with the player standing adds nothing here, as the test comes before
    // the first call. A jump goes on until landing.
    for (int f = 0; playing && f < most_frames_to_land && !standing(game); ++f) playing = move_call(session, guide, trial.move->then, trial);
    // A corner run cleared by its kills instead leads nowhere.
    trial.won = game.scene == scene_stage_clear && (guide.goal != Goal::corner_exit || game.stage.corner_exit_taken);
    trial.alive = trial.won || game.scene == scene_play;
    if (!trial.alive) return;
    trial.score = judge(guide, game);
    trial.key = moment_key(guide, game);
    trial.state = capture_play_state(game);
}

// Walks from the last move back to the start, collecting pointers, then joins the pieces in
// reverse so the inputs come out in playing order. With node -1 the result is just the last piece.
std::vector<Keys> path_to(const std::vector<TreeNode>& tree, int node, const std::vector<Keys>& last) {
    std::vector<const std::vector<Keys>*> pieces{&last};
    for (; node >= 0; node = tree[static_cast<size_t>(node)].parent) pieces.push_back(&tree[static_cast<size_t>(node)].keys);
    std::vector<Keys> inputs;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) inputs.insert(inputs.end(), (*piece)->begin(), (*piece)->end());
    return inputs;
}

}  // namespace

SearchOutcome search_play(std::vector<Session*>& workers, const PlayState& start, const Guide& guide,
                          const SearchSettings& settings, bool verbose) {
    const std::vector<Move> moves = all_moves();
    std::vector<Branch> beam{Branch{-1, start}};
    std::vector<TreeNode> tree;
    std::vector<Trial> trials;
    SearchOutcome outcome;
    for (int depth = 0; depth < settings.max_moves; ++depth) {
        trials.assign(beam.size() * moves.size(), Trial{});
        for (size_t i = 0; i < trials.size(); ++i) {
            // Trials are numbered branch by branch: with 44 moves, trial 100 is branch 2 with move
            // 12.
            trials[i].branch = i / moves.size();
            trials[i].move = &moves[i % moves.size()];
        }
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers.size(); ++w) {
            threads.emplace_back([&, w] {
                // With 3 workers, worker 1 takes trials 1, 4, 7 and so on. No two threads share a
                // trial or a session index, and the beam, moves and guide are only read, so no
                // lock is needed.
                for (size_t i = w; i < trials.size(); i += workers.size()) run_trial(*workers[w], beam[trials[i].branch], guide, trials[i]);
            });
        }
        // All results must be in before the winner and the next beam are chosen.
        for (auto& thread : threads) thread.join();

        // The shortest line to the clear among those that reached it now.
        const Trial* winner = nullptr;
        for (const Trial& trial : trials) {
            if (trial.won && (winner == nullptr || trial.keys.size() < winner->keys.size())) winner = &trial;
        }
        if (winner != nullptr) {
            outcome.won = true;
            outcome.inputs = path_to(tree, beam[winner->branch].node, winner->keys);
            return outcome;
        }

        std::vector<size_t> order;
        for (size_t i = 0; i < trials.size(); ++i) {
            if (trials[i].alive) order.push_back(i);
        }
        if (order.empty()) {
            outcome.failure = "every line of play was lost after " + std::to_string(depth) + " moves";
            return outcome;
        }
        // Highest score first; equal scores keep their trial order, so the choice does not depend
        // on which thread finished first.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return trials[a].score > trials[b].score; });
        // Distinct moments only, and a few from each patch of the map, so that
        // one promising spot cannot crowd out every other way on.
        std::vector<Branch> next;
        std::unordered_set<uint64_t> seen;
        std::unordered_map<uint64_t, int> per_patch;
        for (size_t i : order) {
            if (next.size() >= static_cast<size_t>(settings.beam_width)) break;
            Trial& trial = trials[i];
            if (!seen.insert(trial.key).second) continue;
            const Player& player = trial.state.player;
            // Packs the 32 by 32 square the player is in into one key: (100, 70) lies in column 3,
            // row 2, giving 0x30002.
            const uint64_t patch = static_cast<uint64_t>(player.x / 32 & 0xFFFF) << 16 | static_cast<uint64_t>(player.y / 32 & 0xFFFF);
            if (++per_patch[patch] > settings.per_patch) continue;
            // The keys and state are moved out of the trial, while its score stays usable for the
            // progress line below. The parent comes from the old beam, which is not replaced until
            // the end of the pass.
            tree.push_back(TreeNode{beam[trial.branch].node, std::move(trial.keys)});
            next.push_back(Branch{static_cast<int>(tree.size() - 1), std::move(trial.state)});
        }
        if (verbose && depth % 20 == 0) {
            const Player& player = next[0].state.player;
            std::fprintf(stderr, "  move %d: score %.0f, player at (%d, %d), energy %d\n", depth, trials[order[0]].score, player.x,
                         player.y, player.energy);
        }
        beam = std::move(next);
    }
    outcome.failure = "no clear within " + std::to_string(settings.max_moves) + " moves";
    // Even without a clear, the inputs of the best-scored branch are returned.
    outcome.inputs = path_to(tree, beam[0].node, {});
    return outcome;
}
