// wendrix2-playthrough-search: finds input scripts that win Wendrix2 by play,
// stage after stage, and writes them as the pieces of a whole game.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "beam_search.h"
#include "chunk_script.h"
#include "guide.h"
#include "play_state.h"
#include "session.h"
#include "simple_bot.h"

namespace {

// Printed as it stands. Its defaults repeat those of Options, SearchSettings and bot_route by
// hand, so change them together.
const char* const help_text = R"(Usage: wendrix2-playthrough-search [OPTION]...
Plays Wendrix2 headless from the title, stage after stage, and writes for
every stage an input script of wendrix2-headless that wins it by play. A
script that exists is replayed (and must still win); a missing one, or one
named by --redo, is found by a beam search over held keys: moves from one
footing to the next (walks, and jumps of four heights with a way to go up and
another down), fire whenever a shot would meet a target, keeping the moments
with the shortest way left over the stage's footings and the most energy.

Two routes are played: stg0 .. stg6 (stage 5 by its kills, then the boss),
and stg0 .. stg4, stg5-corner (the top-left exit), stg6-large (the larger
boss that the exit brings). Each script begins at the call after the previous
one's last call; stg0 begins at the game's first call.

Options:
  --game DIR         the game directory (default: the current directory)
  --scripts DIR      where the scripts are read and written (default: .)
  --start-tick T     the simulated tick at start, fixing the boss's random
                     draws (default: 1234; the scripts are only good for it)
  --redo NAMES       search these again, a comma list (stg3,stg6) or "all";
                     a script after a redone one may then stop winning
  --beam N           moments kept after each move (default: 64)
  --moves N          moves deep to search before giving up (default: 600)
  --threads N        games searching side by side (default: the cores, at most 8)
  --show-footings    print each searched stage's footings, by tile row and
                     32-pixel column: '#' reachable from the start, 'x' not
  --simple-bot       search nothing: replay stg0 .. stg5 and, at the start of
                     each of those stages, let a bot that runs right, jumps at
                     walls and pit edges and fires all the time play it 16
                     times (after waits of 0 to 15 frames, 4000 frames each);
                     print how many runs it cleared
  --quiet            no progress lines
  --help             show this text
)";

// One stage of a route. The name is both the script's file name and what --redo matches; the stage
// number is checked against the game after a replay and when a search begins.
struct Leg {
    const char* name;
    int16_t stage;
    Goal goal;
};

const Leg main_route[] = {
    {"stg0", 0, Goal::kills}, {"stg1", 1, Goal::kills}, {"stg2", 2, Goal::kills}, {"stg3", 3, Goal::kills},
    {"stg4", 4, Goal::kills}, {"stg5", 5, Goal::kills}, {"stg6", 6, Goal::boss},
};
// Shares its first five pieces with the main route by name, so those entries must agree in both
// tables: the files left by the first route are replayed here.
const Leg corner_route[] = {
    {"stg0", 0, Goal::kills},        {"stg1", 1, Goal::kills},       {"stg2", 2, Goal::kills},
    {"stg3", 3, Goal::kills},        {"stg4", 4, Goal::kills},       {"stg5-corner", 5, Goal::corner_exit},
    {"stg6-large", 6, Goal::boss},
};

struct Options {
    std::string game_dir = ".";
    std::string scripts_dir = ".";
    // Given to the main game and to each worker alike, so that replayed keys lead them to the same
    // moment.
    uint32_t start_tick = 1234;
    std::set<std::string> redo;
    bool redo_all = false;
    SearchSettings search;
    // 0 means that main picks a number from the cores.
    unsigned threads = 0;
    bool verbose = true;
    bool show_footings = false;
    bool simple_bot = false;
};

// Returns the exit status, so a caller can print and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "wendrix2-playthrough-search: " << message << "\n";
    return 1;
}

// Accepts only a whole string of decimal digits that fits 64 bits. from_chars takes no sign or
// leading space here, and "12x" stops before the end, so all three are refused along with the
// empty text.
bool parse_number(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return !text.empty() && failure == std::errc() && stop == end;
}

// play_clock keeps its lowest digit first, so it is read backwards; its entries are the values 0
// to 9, not characters.
std::string clock_text(const Game& game) {
    std::string digits;
    for (int k = play_clock_digits - 1; k >= 0; --k) digits += static_cast<char>('0' + game.play_clock[k]);
    return digits;
}

// Plays the calls between pieces of play: the title's fire press, the
// stage clear, the fades and the boss entrance, with nothing else held.
bool idle_until_play(Session& session, std::string& error) {
    // Stops at the first moment of play without making a further call, and makes none at all when
    // play is already on. The limit ends a wait that could otherwise go on for good.
    for (int calls = 0; session.game->scene != scene_play; ++calls) {
        if (calls > 10000) {
            error = "no play began within 10000 calls";
            return false;
        }
        Keys keys;
        keys.fire = session.game->scene == scene_opening && session.game->scene_step >= 2;
        if (!play_call(session, keys)) {
            error = "the game stopped between stages";
            return false;
        }
    }
    return true;
}

// Games at the moment `main` has reached, one per thread, by replaying its keys.
bool make_workers(const Session& main, const Options& options, std::vector<std::unique_ptr<Session>>& workers,
                  std::string& error) {
    workers.clear();
    // The list is complete before the first thread starts, because the threads index into it.
    for (unsigned w = 0; w < options.threads; ++w) workers.push_back(std::make_unique<Session>(options.start_tick));
    std::vector<std::thread> threads;
    // One slot per thread, so no lock is needed; main.inputs is only read while they run.
    std::vector<std::string> errors(workers.size());
    for (size_t w = 0; w < workers.size(); ++w) {
        // w is copied because the loop moves on while the thread still uses it.
        threads.emplace_back([&, w] {
            if (!start_session(*workers[w], errors[w])) return;
            // The whole game so far is replayed from the first call, so this takes longer the
            // later the stage.
            for (const Keys& keys : main.inputs) play_call(*workers[w], keys);
        });
    }
    // The error slots may be read only after each thread has ended.
    for (auto& thread : threads) thread.join();
    for (const std::string& message : errors) {
        if (!message.empty()) {
            error = message;
            return false;
        }
    }
    return true;
}

std::vector<std::string> about_lines(const Leg& leg, const Game& game, uint32_t start_tick) {
    std::vector<std::string> lines;
    std::ostringstream what;
    if (leg.goal == Goal::kills) {
        what << "Stage " << leg.stage << " won by play: its patrollers shot until the stage clears";
    } else if (leg.goal == Goal::corner_exit) {
        what << "Stage 5 left by its top-left corner exit, reached by climbing";
    } else {
        what << "Stage 6 won by play: the boss (" << game.object_size[9].bottom << " x " << game.object_size[9].bottom
             << ") shot down";
    }
    // Energy is read from the game as it is now, so this must run after the winning line has been
    // played.
    what << "; energy " << game.player.energy << " at the clear.";
    lines.push_back(what.str());
    lines.push_back("Found by wendrix2-playthrough-search (tools/playthrough): a beam search over held keys");
    lines.push_back("in the real game on the headless platform, played from the title with --start-tick " +
                    std::to_string(start_tick) + ".");
    lines.push_back("Regenerate after building game_data (from the build directory):");
    lines.push_back("  tools/playthrough/wendrix2-playthrough-search --game game --scripts ../content/playthrough --redo " +
                    std::string(leg.name));
    lines.push_back("Pieces are laid end to end, each from the call after the previous one's last:");
    lines.push_back("stg0 .. stg6 is a whole game; stg0 .. stg4, stg5-corner, stg6-large takes the corner exit.");
    return lines;
}

// `searched` names the pieces found in this run, which a later route replays.
bool play_route(const Leg* route, size_t legs, const Options& options, std::set<std::string>& searched, std::string& error) {
    // One game runs through the whole route. Each leg starts from the state the one before left,
    // which is why a redone piece can spoil the later ones.
    Session main(options.start_tick);
    if (!start_session(main, error)) return false;
    for (size_t l = 0; l < legs; ++l) {
        const Leg& leg = route[l];
        Game& game = *main.game;
        // Call 0 of this piece; the cuts from main.inputs below rely on that list holding one
        // entry per call since the start.
        const uint64_t first_call = main.call;
        const std::string path = options.scripts_dir + "/" + leg.name + ".txt";
        // A piece found earlier in this run is replayed even when --redo names it. Otherwise the
        // second route would search stg0 to stg4 again and overwrite the scripts that the first
        // route's later pieces build on.
        const bool redo = searched.count(leg.name) == 0 &&
                          (options.redo_all || options.redo.count(leg.name) > 0 || !std::filesystem::exists(path));
        Chunk chunk;
        chunk.name = leg.name;
        if (!redo) {
            if (!read_chunk(path, game.key_binding, chunk, error)) return false;
            for (const Keys& keys : chunk.inputs) {
                // A stopped game only ends the loop; the check below decides whether the piece
                // won.
                if (!play_call(main, keys)) break;
            }
            // Ending in a stage clear is not enough: it must be the leg's own stage, and for the
            // corner leg the exit must have been taken rather than the kills completed.
            if (game.scene != scene_stage_clear || game.stage.number != leg.stage ||
                (leg.goal == Goal::corner_exit && !game.stage.corner_exit_taken)) {
                error = path + " no longer wins stage " + std::to_string(leg.stage) + "; search it again with --redo " +
                        leg.name;
                return false;
            }
            if (options.verbose) std::fprintf(stderr, "%s: replayed, clear at %s\n", leg.name, clock_text(game).c_str());
            continue;
        }
        // These waiting calls belong to the piece too. If it starts at call 5000 and play begins
        // at 5180, chunk.play is 180.
        if (!idle_until_play(main, error)) return false;
        if (game.stage.number != leg.stage) {
            error = std::string(leg.name) + ": play began in stage " + std::to_string(game.stage.number);
            return false;
        }
        chunk.play = main.call - first_call;
        if (options.verbose) std::fprintf(stderr, "%s: searching from call %llu\n", leg.name, static_cast<unsigned long long>(main.call));
        std::vector<std::unique_ptr<Session>> workers;
        // Workers are made anew for each searched leg, as they have to stand at the moment main
        // has just reached.
        if (!make_workers(main, options, workers, error)) return false;
        std::vector<Session*> worker_list;
        for (auto& worker : workers) worker_list.push_back(worker.get());
        // main stays at this moment during the search, which runs in the workers, so the line
        // found can be played on it afterwards.
        const PlayState start = capture_play_state(game);
        const Guide guide = make_guide(game, leg.goal);
        if (options.verbose) {
            std::fprintf(stderr, "  %zu footings; way from the start to each goal:", guide.footings.node_x.size());
            // A goal without a way shows as no_way, 268435456.
            for (const auto& costs : guide.costs) std::fprintf(stderr, " %d", cost_at(guide.footings, costs, game));
            std::fprintf(stderr, "\n");
            if (options.show_footings) std::fputs(footing_map(guide.footings, game.player.x, game.player.y).c_str(), stderr);
        }
        const SearchOutcome outcome = search_play(worker_list, start, guide, options.search, options.verbose);
        if (!outcome.won) {
            // The best try, for a look at where it got stuck.
            for (const Keys& keys : outcome.inputs) play_call(main, keys);
            // Cut from the piece's first call, waiting calls included, so the file can be laid
            // after the earlier pieces like a winning one.
            chunk.inputs.assign(main.inputs.begin() + static_cast<std::ptrdiff_t>(first_call), main.inputs.end());
            chunk.about = {"The best try at " + std::string(leg.name) + ", which did not win."};
            std::ofstream(options.scripts_dir + "/" + leg.name + ".failed.txt", std::ios::trunc) << chunk_text(chunk, game.key_binding);
            error = std::string(leg.name) + ": " + outcome.failure + " (best try in " + leg.name + ".failed.txt)";
            return false;
        }
        // Playing the line on main both checks it outside the workers and brings main to the point
        // where the next leg begins.
        for (const Keys& keys : outcome.inputs) play_call(main, keys);
        if (game.scene != scene_stage_clear || (leg.goal == Goal::corner_exit && !game.stage.corner_exit_taken)) {
            error = std::string(leg.name) + ": the line of play found does not replay to the clear";
            return false;
        }
        chunk.inputs.assign(main.inputs.begin() + static_cast<std::ptrdiff_t>(first_call), main.inputs.end());
        // Clock and energy are taken here, after the replay and before the next leg's calls can
        // change them.
        chunk.clear = clock_text(game);
        chunk.about = about_lines(leg, game, options.start_tick);
        searched.insert(leg.name);
        std::ofstream out(path, std::ios::trunc);
        out << chunk_text(chunk, game.key_binding);
        std::error_code failure;
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        // A left-over failed try no longer applies. The error code is not looked at, as having no
        // such file is fine.
        std::filesystem::remove(options.scripts_dir + "/" + leg.name + ".failed.txt", failure);
        if (options.verbose) {
            std::fprintf(stderr, "%s: won in %zu calls, clear at %s, energy %d; wrote %s\n", leg.name, outcome.inputs.size(),
                         chunk.clear.c_str(), game.player.energy, path.c_str());
        }
    }
    return true;
}

// Replays the main route's pieces, letting the simple bot try each stage
// with kills to clear from its first play frame.
bool bot_route(const Options& options, std::string& error) {
    constexpr int bot_runs = 16;
    constexpr int bot_calls = 4000;
    Session session(options.start_tick);
    if (!start_session(session, error)) return false;
    Game& game = *session.game;
    for (const Leg& leg : main_route) {
        // The bot's result is counted in kills, which a boss leg does not have; that leg comes
        // last, so no stage after it is lost.
        if (leg.goal != Goal::kills) break;
        Chunk chunk;
        if (!read_chunk(options.scripts_dir + "/" + leg.name + ".txt", game.key_binding, chunk, error)) return false;
        // The loop counts its own calls, so the bot's runs cannot shift which keys come next.
        for (uint64_t call = 0; call < chunk.inputs.size(); ++call) {
            // The bot steps in before this call is played. It moves the same game, hence the
            // capture before and the restore after; the replay then goes on with this very call.
            if (call == chunk.play) {
                const PlayState start = capture_play_state(game);
                const BotOutcome outcome = run_simple_bot(session, start, bot_runs, bot_calls);
                std::printf("simple bot: stage %d cleared in %d of %d runs (at best %d of %d kills; farthest x %d of %d)\n",
                            leg.stage, outcome.cleared, outcome.runs, outcome.most_kills, start.stage.kills_to_clear,
                            outcome.farthest_x, game.stage.width_px);
                // Shows each stage's line at once even when the output goes to a file or pipe.
                std::fflush(stdout);
                restore_play_state(game, start);
            }
            if (!play_call(session, chunk.inputs[call])) break;
        }
        if (game.scene != scene_stage_clear || game.stage.number != leg.stage) {
            error = std::string(leg.name) + " no longer wins stage " + std::to_string(leg.stage);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::cout << help_text;
            return 0;
        }
        if (option == "--quiet") {
            options.verbose = false;
            continue;
        }
        if (option == "--show-footings") {
            options.show_footings = true;
            continue;
        }
        if (option == "--simple-bot") {
            options.simple_bot = true;
            continue;
        }
        // The options from here on take a value. An unknown option given last therefore gets this
        // message instead of the one for unknown options.
        if (i + 1 >= argc) return fail("option " + option + " needs a value (see --help)");
        const std::string value = argv[++i];
        uint64_t number = 0;
        if (option == "--game") {
            options.game_dir = value;
        } else if (option == "--scripts") {
            options.scripts_dir = value;
        } else if (option == "--start-tick") {
            if (!parse_number(value, number) || number > UINT32_MAX) return fail("--start-tick needs a number 0-4294967295");
            options.start_tick = static_cast<uint32_t>(number);
        } else if (option == "--redo") {
            std::istringstream names(value);
            for (std::string name; std::getline(names, name, ',');) {
                if (name == "all") options.redo_all = true;
                // Names are kept exactly as typed between the commas; one that matches no leg has
                // no effect, which also covers the stored "all".
                options.redo.insert(name);
            }
        } else if (option == "--beam") {
            if (!parse_number(value, number) || number == 0 || number > 4096) return fail("--beam needs a number 1-4096");
            options.search.beam_width = static_cast<int>(number);
        } else if (option == "--moves") {
            if (!parse_number(value, number) || number == 0 || number > 1000000) return fail("--moves needs a number 1-1000000");
            options.search.max_moves = static_cast<int>(number);
        } else if (option == "--threads") {
            if (!parse_number(value, number) || number == 0 || number > 64) return fail("--threads needs a number 1-64");
            options.threads = static_cast<unsigned>(number);
        } else {
            return fail("unknown option " + option + " (see --help)");
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used;
    // 16 cores still give 8.
    if (options.threads == 0) options.threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));

    std::error_code failure;
    // Made absolute before the working directory changes below, or a relative path would end up
    // inside the game directory.
    options.scripts_dir = std::filesystem::weakly_canonical(std::filesystem::absolute(options.scripts_dir), failure).string();
    std::filesystem::create_directories(options.scripts_dir, failure);
    // Each of these calls sets failure afresh, so the test below is about this one.
    std::filesystem::current_path(options.game_dir, failure);
    if (failure) return fail("cannot enter the game directory " + options.game_dir);

    std::string error;
    // The bot run writes no scripts and returns before either route is played.
    if (options.simple_bot) return bot_route(options, error) ? 0 : fail(error);
    std::set<std::string> searched;
    if (!play_route(main_route, std::size(main_route), options, searched, error)) return fail(error);
    // Reached only when the main route has won all its stages, so the shared pieces are on disk by
    // now.
    if (!play_route(corner_route, std::size(corner_route), options, searched, error)) return fail(error);
    return 0;
}
