// wendrix2-headless: plays the real game without a screen, from an input
// script, and dumps its state and frames.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "runner.h"
#include "runner_arguments.h"

namespace {

// Printed as it stands by --help. The exit statuses at its end are those returned by fail and by
// the switch in main, so a change to one needs the same change in the other.
const char* const help_text = R"(Usage: wendrix2-headless [OPTION]...
Runs Wendrix2 without a screen, keyboard or sound card, reading the game's
files from the current directory (or --dir) like the game itself. The clock is
simulated: it advances only when the game sleeps or shows a frame, so a run
gives the same result every time and minutes of play take a moment.

Options:
  --calls N            run N run_scene() calls (default: until the game ends)
  --start-tick T       the simulated tick count at start (milliseconds, u32);
                       fixes the random generator's seeding (T mod 100 draws)
  --input FILE         input script: lines "CALL KEY..." - from call CALL on,
                       exactly the named keys are held, until the next line.
                       Keys: ESCAPE, RETURN, SPACE, LEFT, RIGHT, UP, DOWN,
                       NUMPAD0-NUMPAD9, F1-F12, A-Z, 0-9, ... or a scan code
                       number; joystick: JOY:B0-JOY:B31, JOY:X=-100..100,
                       JOY:Y=-100..100. Window messages, sent once at the
                       line's call: FOCUS:off, FOCUS:on (the window loses or
                       regains the focus) and PAUSE (the Pause key). While
                       the game is paused a call runs no run_scene() and no
                       time passes. '#' starts a comment.
  --focus-loss=quit|pause  what FOCUS:off does (default: quit - the game ends
                       at once, without its shutdown, as the real one does)
  --pause-key=on|off   whether PAUSE pauses and resumes (default: on)
  --dump CALLS         write a JSON line of the game's records after each of
                       CALLS: "all", "every:N", or a list like "0,10,100-200"
  --dump-file FILE     write the dump to FILE instead of standard output
  --snapshot CALLS     write a PNG of the screen after each of CALLS
  --snapshot-dir DIR   where snapshots go (default: the current directory),
                       named call-NNNNNNNN.png
  --snapshot-digests FILE
                       instead of PNGs, write a line "CALL DIGEST" to FILE
                       for each snapshot: a 64-bit FNV-1a digest of the
                       picture's RGB rows, the bytes the PNG would hold
  --demo FILE          play the demo FILE (recorded by wendrix2 --record or
                       --record here) in place of an input script, until it
                       ends; prints "demo: N frames, stage S, clock C, state
                       DIGEST" as the game's --playdemo does
  --demo-force         play a demo made on other data or another version
  --record FILE        record the run into the demo FILE
  --dir DIR            the game directory to run in
  --write-settings     let the game write its settings file at the end, as
                       the game does; without it a scratch copy takes the
                       writes and the game directory's file is left as it is
  --help               show this text

Exit status: 0 when the calls ran, the game ended with Escape or a focus loss
ended it; 1 for a bad option or input script; 2 when the game did not start; 3 when it stopped
because a file could not be loaded; 4 when a snapshot could not be written;
5 when the demo cannot be played; 6 when it played out of step with its end.
)";

// Returns 1, the status for a bad option or script, so main can report and leave in one statement.
// Messages go to standard error, which keeps them out of a dump written to standard output.
int fail(const std::string& message) {
    std::cerr << "wendrix2-headless: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // A dump on standard output is the same bytes as on Linux: no CR added.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    RunnerCommand command;
    std::string error;
    // The program's own name is skipped. Any --input script has been read by the time this
    // returns, before the working directory can change.
    if (!parse_runner_arguments(std::vector<std::string>(argv + 1, argv + argc), command, error)) return fail(error);
    if (command.help) {
        std::cout << help_text;
        return 0;
    }
    // A reference, not a copy: the digest stream and the absolute snapshot directory set below
    // must reach run_headless through it.
    RunOptions& options = command.options;
    const std::string& dump_file = command.dump_file;
    const std::string& digest_file = command.digest_file;
    const std::string& game_dir = command.game_dir;

    std::ofstream dump_stream;
    // Opened before the move to the game directory, so a relative name refers to the directory the
    // program was started in. Truncating empties an older dump even if the game then fails to
    // start.
    if (!dump_file.empty()) {
        dump_stream.open(dump_file, std::ios::binary | std::ios::trunc);
        if (!dump_stream) return fail("cannot write the dump file " + dump_file);
    }
    std::ofstream digest_stream;
    if (!digest_file.empty()) {
        // Binary mode keeps line ends the same on every platform, so digest files from different
        // systems can be compared byte for byte.
        digest_stream.open(digest_file, std::ios::binary | std::ios::trunc);
        if (!digest_stream) return fail("cannot write the digest file " + digest_file);
        // The options hold a bare pointer, so the stream has to live until the run is over; it is
        // closed when main returns.
        options.snapshot_digests = &digest_stream;
    }
    // Needed only when PNGs will be written: with a digest file, no picture is stored and no
    // directory is made.
    if (!options.snapshot_dir.empty() && options.snapshot_calls && digest_file.empty()) {
        std::error_code ignored;
        // An error is ignored here because write_snapshot will then fail to open its file, and the
        // run ends with status 4.
        std::filesystem::create_directories(options.snapshot_dir, ignored);
        // Made absolute before the directory changes below. Started in /work with --dir /game, the
        // default "." still puts snapshots in /work.
        options.snapshot_dir = std::filesystem::absolute(options.snapshot_dir).string();
    }
    if (!game_dir.empty()) {
        std::error_code failure;
        // The runner uses paths relative to the current directory, such as the settings file's, so
        // this must come before run_headless and after the output paths are settled.
        std::filesystem::current_path(game_dir, failure);
        if (failure) return fail("cannot enter the game directory " + game_dir);
    }

    // Without --dump-file the dump shares standard output, which was switched to binary mode on
    // Windows above.
    std::ostream& dump = dump_file.empty() ? std::cout : dump_stream;
    const RunResult result = run_headless(options, dump);
    // Pushes out buffered dump lines before any error message is printed.
    dump.flush();
    // Maps the way the run ended to the exit status. Running out of calls, Escape and a quit by
    // focus loss all count as success.
    switch (result.end) {
    case RunEnd::calls_done:
    case RunEnd::game_ended:
    case RunEnd::window_quit: return 0;
    case RunEnd::start_up_failed: std::cerr << "wendrix2-headless: " << result.error << "\n"; return 2;
    case RunEnd::scene_failed: std::cerr << "wendrix2-headless: " << result.error << "\n"; return 3;
    case RunEnd::snapshot_failed: std::cerr << "wendrix2-headless: " << result.error << "\n"; return 4;
    // Neither demo case prints a message here, since the runner leaves result.error unset for
    // them.
    case RunEnd::demo_refused: return 5;
    case RunEnd::demo_out_of_step: return 6;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return 0;
}
