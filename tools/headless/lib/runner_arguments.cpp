/*
 * Reads the arguments from left to right into a RunnerCommand, stopping at the first bad one with
 * a message for the user. Options that stand alone or carry their value after "=" are handled
 * first; whatever remains takes the next argument as its value. The input script is loaded and
 * parsed here, while output files are only noted by name for the caller to open.
 */
#include "runner_arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "files/files.h"

namespace {

// Reading into an unsigned type refuses a minus sign, and the stop check refuses trailing
// characters. A number above the 64-bit range fails rather than wrapping.
bool parse_u64(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return !text.empty() && failure == std::errc() && stop == end;
}

// Returns false so that a caller can set the message and leave in a single statement.
bool bad(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

bool parse_runner_arguments(const std::vector<std::string>& arguments, RunnerCommand& command, std::string& error) {
    RunOptions& options = command.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            // Ends the parsing at once: arguments after --help are not looked at, but a bad one
            // before it has already failed.
            command.help = true;
            return true;
        }
        if (option == "--write-settings") {
            options.write_settings = true;
            continue;
        }
        if (option == "--demo-force") {
            options.demo.force = true;
            continue;
        }
        if (option.starts_with("--focus-loss=") || option.starts_with("--pause-key=")) {
            const size_t equals = option.find('=');
            // The port options use underscores: "--focus-loss=pause" becomes key "focus_loss" with
            // value "pause".
            std::string key = option.substr(2, equals - 2);
            std::replace(key.begin(), key.end(), '-', '_');
            if (!set_option(options.port, key, option.substr(equals + 1))) {
                return bad(error, "bad value in " + option + " (" + option_values(key) + ")");
            }
            continue;
        }
        // Options without a separate value must be handled above this point, or they would swallow
        // the argument after them.
        if (i + 1 >= arguments.size()) return bad(error, "option " + option + " needs a value (see --help)");
        // Taken as it is, even if it begins with dashes. Moving i here keeps the loop from reading
        // the value as an option.
        const std::string& value = arguments[++i];
        std::string problem;
        uint64_t number = 0;
        if (option == "--calls") {
            if (!parse_u64(value, number)) return bad(error, "--calls needs a number, not " + value);
            options.calls = number;
        } else if (option == "--start-tick") {
            // Checked at 64 bits before narrowing; otherwise 4294967296 would turn into 0.
            if (!parse_u64(value, number) || number > UINT32_MAX) {
                return bad(error, "--start-tick needs a number 0-4294967295, not " + value);
            }
            options.start_tick = static_cast<uint32_t>(number);
        } else if (option == "--input") {
            std::string text;
            // The path is relative to the directory the program was started in, because main
            // changes to the game directory after parsing. A second --input replaces the first
            // script, since the parser resets it.
            const FileResult read = read_file_limited(value, largest_input_script, text);
            if (!read.ok()) return bad(error, "cannot read the input script " + file_message(value, read));
            if (!parse_input_script(text, options.script, problem)) return bad(error, value + ": " + problem);
        } else if (option == "--dump") {
            CallList list;
            if (!parse_call_list(value, list, problem)) return bad(error, "--dump: " + problem);
            // Assigned after a successful parse; an unset list means no dumps at all, which
            // differs from an empty one only in meaning.
            options.dump_calls = list;
        } else if (option == "--dump-file") {
            command.dump_file = value;
        } else if (option == "--snapshot") {
            CallList list;
            if (!parse_call_list(value, list, problem)) return bad(error, "--snapshot: " + problem);
            options.snapshot_calls = list;
        } else if (option == "--snapshot-dir") {
            options.snapshot_dir = value;
        } else if (option == "--snapshot-digests") {
            command.digest_file = value;
        } else if (option == "--demo") {
            options.demo.play = value;
        } else if (option == "--record") {
            options.demo.record = value;
        } else if (option == "--dir") {
            command.game_dir = value;
        } else {
            return bad(error, "unknown option " + option + " (see --help)");
        }
    }
    return true;
}
