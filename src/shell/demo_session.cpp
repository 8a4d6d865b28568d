/*
 * Records a game's input as a demo and plays one back, checking at the end that the play came out
 * the same. A DemoSession carries the state through three calls in a fixed order:
 * open_demo_session reads or creates the files, start_demo_session sets the random state and hooks
 * into `game.poll_tap`, and finish_demo_session unhooks, writes the trailer and compares. Playing
 * and recording can be combined, with the recorder then set over the player. Played games use a
 * scratch copy of the settings, which the session's destructor removes.
 */
#include "shell/demo_session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/game.h"
#include "core/game_file.h"
#include "core/random.h"
#include "files/files.h"
#include "files/scratch_dir.h"
#include "formats/settings_layout.h"
#include "shell/settings.h"
#include "shell/state_dump.h"

namespace {

// The folders of the game's files, as their paths name them.
constexpr const char* game_file_folders[] = {"gxp", "dat", "gxw", "gxm"};

// Messages go to stderr, which leaves stdout to the one result line of finish_demo_session.
void say(const std::string& line) { std::fprintf(stderr, "wendrix2: %s\n", line.c_str()); }

// The settings file's bytes as the game will read them; none when it cannot.
std::vector<uint8_t> settings_bytes(const Game& game) {
    std::vector<uint8_t> bytes;
    // A failed read may leave part of the file in `bytes`; clearing it makes failure look the same
    // as an empty file.
    if (!read_file_limited(game_settings_path(game), largest_settings_file, bytes).ok()) bytes.clear();
    return bytes;
}

// The player's settings, with the demo's frame delay: the played game keeps
// the pace it was recorded at, and its writes never reach the player's file.
bool make_scratch_settings(DemoSession& session, Game& game) {
    namespace fs = std::filesystem;
    const fs::path dir = make_scratch_dir("wendrix2-demo");
    if (dir.empty()) return false;
    // Noted before anything is written, so the destructor removes the folder even if a later step
    // fails.
    session.scratch_dir = dir.string();
    std::vector<uint8_t> settings = settings_bytes(game);
    const std::vector<uint8_t>& recorded = session.demo.header.settings;
    if (!recorded.empty()) {
        // Byte 0 is replaced by the recorded one and the rest stays the player's. Without a
        // readable settings file the copy is that single byte.
        if (settings.empty()) settings.resize(1);
        settings[0] = recorded[0];
    }
    const std::string copy = (dir / "wdcnf.gxf").string();
    if (!replace_file(copy, settings).ok()) return false;
    // The game is pointed at the copy only once it has been written; on failure it keeps its own
    // path.
    game.settings_file = copy;
    return true;
}

// A demo with a bad header is refused outright. One made on another version or other data is
// refused unless `flags.force` is set, and one that is merely damaged later on is played as far as
// it goes.
bool open_playback(DemoSession& session, Game& game) {
    const DemoFlags& flags = session.flags;
    std::vector<uint8_t> bytes;
    if (const FileResult read = read_file_limited(flags.play, largest_demo_file, bytes); !read.ok()) {
        say("cannot play the demo " + file_message(flags.play, read));
        return false;
    }
    session.demo = parse_demo(bytes);
    if (!session.demo.header_ok) {
        say("cannot play the demo " + flags.play + ": " + session.demo.problem);
        return false;
    }
    std::string refusal;
    // The data files are compared only when the versions agree, so a forced play across versions
    // names the version alone.
    if (session.demo.header.game_version != WENDRIX2_VERSION) {
        refusal = "was made on another version (" + session.demo.header.game_version + "; this is " WENDRIX2_VERSION ")";
    } else if (const std::string difference = data_difference(session.demo.header.files, game_file_digests());
               !difference.empty()) {
        refusal = "was made on other data: " + difference;
    }
    if (!refusal.empty()) {
        say("the demo " + flags.play + " " + refusal + (flags.force ? "; played anyway" : " (--demo-force plays it anyway)"));
        if (!flags.force) return false;
    }
    if (!session.demo.problem.empty()) say("the demo " + flags.play + " is " + session.demo.problem + "; playing what it holds");
    if (!make_scratch_settings(session, game)) {
        say("cannot make a scratch copy of the settings file for the demo");
        return false;
    }
    session.player = std::make_unique<DemoPlayer>(session.demo.runs);
    return true;
}

// Opening with "wb" empties an existing file at once. The header is only prepared here;
// start_demo_session adds the random state and writes it.
bool open_recording(DemoSession& session, Game& game) {
    const std::string& path = session.flags.record;
    session.file = std::fopen(path.c_str(), "wb");
    if (session.file == nullptr) {
        say("cannot record into " + path + ": " + std::strerror(errno));
        return false;
    }
    DemoHeader& header = session.header;
    header.game_version = WENDRIX2_VERSION;
    header.settings = settings_bytes(game);
    // The smaller of the two sizes cuts an overlong file but never pads a short one.
    header.settings.resize(std::min(header.settings.size(), settings_file_size));
    header.files = game_file_digests();
    return true;
}

// The clock holds its lowest digit first, so it is read from the end: stored digits 5, 4, 3 would
// print as "345".
std::string clock_text(const Game& game) {
    std::string text;
    for (int digit = play_clock_digits - 1; digit >= 0; --digit) text += static_cast<char>('0' + game.play_clock[digit] % 10);
    return text;
}

// Sixteen digits and the closing zero fill the 17 bytes; 255 gives "00000000000000ff".
std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The order decides when several reasons hold: a closed window wins over a demo that ran out, and
// Escape in the last recorded word counts only after both. The recorder must exist, so this is
// called only when recording.
DemoEnd end_of(const DemoSession& session, bool window_closed) {
    if (window_closed) return DemoEnd::window_closed;
    if (session.player != nullptr && session.player->ran_out()) return DemoEnd::stopped;
    return (session.recorder->last_word() & demo_bits::escape) ? DemoEnd::quit : DemoEnd::failed;
}

}  // namespace

DemoSession::~DemoSession() {
    if (file != nullptr) std::fclose(file);
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ignored);
}

// The folders are relative, so the game's folder must be the current one. A missing folder or an
// unreadable file is skipped without a message and later shows up as a difference.
std::vector<DemoFileDigest> game_file_digests() {
    namespace fs = std::filesystem;
    std::vector<DemoFileDigest> files;
    for (const char* folder : game_file_folders) {
        std::error_code failure;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
            if (!entry.is_regular_file(failure)) continue;
            const std::string name = std::string(folder) + "\\" + entry.path().filename().string();
            // The settings file is left out because the player may change it freely; its bytes
            // travel in the demo's header instead.
            if (std::string(folder) + "/" + entry.path().filename().string() == settings_file_path) continue;
            std::vector<uint8_t> bytes;
            std::string reason;
            if (!read_game_file(entry.path().string(), bytes, reason)) continue;
            files.push_back({name, fnv1a64(bytes.data(), bytes.size())});
        }
    }
    // Directory order is not fixed, so sorting by name makes the list the same for the same files.
    std::sort(files.begin(), files.end(), [](const DemoFileDigest& a, const DemoFileDigest& b) { return a.name < b.name; });
    return files;
}

// Returns the first difference only, or an empty text when the lists agree. Recorded files are
// checked first: with a and b recorded and a and c here, the answer is that b is missing, not that
// c is new.
std::string data_difference(const std::vector<DemoFileDigest>& made_on, const std::vector<DemoFileDigest>& here) {
    const auto named = [](const std::vector<DemoFileDigest>& files, const std::string& name) {
        return std::find_if(files.begin(), files.end(), [&](const DemoFileDigest& file) { return file.name == name; });
    };
    for (const DemoFileDigest& file : made_on) {
        const auto found = named(here, file.name);
        if (found == here.end()) return file.name + " is missing here";
        if (found->digest != file.digest) return file.name + " differs";
    }
    for (const DemoFileDigest& file : here) {
        if (named(made_on, file.name) == made_on.end()) return file.name + " is new here";
    }
    return "";
}

bool open_demo_session(DemoSession& session, Game& game, const DemoFlags& flags) {
    session.flags = flags;
    // Playback opens first, so its change to `game.settings_file` is in place when open_recording
    // reads the settings.
    if (!flags.play.empty() && !open_playback(session, game)) return false;
    return flags.record.empty() || open_recording(session, game);
}

void start_demo_session(DemoSession& session, Game& game) {
    if (session.player != nullptr) {
        // Comes before the recording part, so that a demo recorded during playback stores the
        // random state the played one starts from.
        seed_random_with_draws(game, session.demo.header.seed_draws);
        game.poll_tap = session.player.get();
    }
    if (session.file != nullptr) {
        // A negative result is stored as 0, since the header field is an unsigned byte.
        session.header.seed_draws = static_cast<uint8_t>(std::max(draws_after_seed(game.random_state), 0));
        session.header.random_state = game.random_state;
        const std::vector<uint8_t> header = encode_demo_header(session.header);
        session.writer = std::make_unique<DemoWriter>(session.file);
        if (std::fwrite(header.data(), 1, header.size(), session.file) != header.size()) {
            say("cannot write the demo " + session.flags.record);
        }
        session.writer->flush();
        session.recorder = std::make_unique<DemoRecorder>(*session.writer, session.player.get());
        // Replaces the player's tap set above; the recorder was given the player, or null when
        // there is none.
        game.poll_tap = session.recorder.get();
    }
    session.started = std::chrono::steady_clock::now();
}

// Returns 1 only when a complete demo, played to its end, finished differently; a write failure is
// reported but still gives 0.
int finish_demo_session(DemoSession& session, Game& game, bool window_closed) {
    if (!session.flags.any()) return 0;
    game.poll_tap = nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - session.started).count();
    const uint64_t frames = session.player != nullptr ? session.player->frames_played() : session.writer->frames();
    if (session.writer != nullptr) {
        DemoTrailer trailer;
        trailer.stage = game.stage.number;
        std::copy(std::begin(game.play_clock), std::end(game.play_clock), trailer.play_clock);
        trailer.end = end_of(session, window_closed);
        trailer.state_digest = state_digest(game);
        session.writer->finish(trailer);
        // Buffered bytes may reach the disk only on closing, so fclose can be the first to fail.
        // The pointer is then cleared to keep the destructor from closing the file twice.
        const bool closed = std::fclose(session.file) == 0;
        session.file = nullptr;
        if (session.writer->failed() || !closed) say("cannot write the demo " + session.flags.record + ": it is cut short");
    }
    std::string line = demo_line(frames, game);
    if (session.flags.timed) {
        char rate[48];
        // 300 frames in 5 seconds print as "60.0 fps"; a time of zero prints 0.0 instead of
        // dividing by it.
        std::snprintf(rate, sizeof rate, ", %.1f fps", seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
        line += rate;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // A play ended early by the player or by closing the window cannot match the recorded end, so
    // it is not compared.
    if (session.player == nullptr || session.player->stopped_by_player() || window_closed) return 0;
    const DemoRead& demo = session.demo;
    if (!demo.has_trailer) {
        say("the demo ended where it was cut, after frame " + std::to_string(frames));
        return 0;
    }
    // Both must agree: the same number of frames with another state still means the play drifted.
    if (demo.trailer.frames == frames && demo.trailer.state_digest == state_digest(game)) return 0;
    say("the play went out of step with the demo: it was recorded ending after " + std::to_string(demo.trailer.frames) +
        " frames in stage " + std::to_string(demo.trailer.stage) + " with state " + hex(demo.trailer.state_digest));
    return 1;
}

std::string demo_line(uint64_t frames, const Game& game) {
    return "demo: " + std::to_string(frames) + " frames, stage " + std::to_string(game.stage.number) + ", clock " +
           clock_text(game) + ", state " + hex(state_digest(game));
}
