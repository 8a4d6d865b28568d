// wendrix2-assets: turns the editable content sources into the game's files,
// turns game files back into editable ones, and checks a game directory.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/midi_check.h"
#include "compose.h"
#include "default_settings.h"
#include "effect_file.h"
#include "file_bytes.h"
#include "files/files.h"
#include "game_check.h"
#include "picture_png.h"
#include "shell/settings.h"
#include "stage_text.h"
#include "synth.h"

namespace {

using Arguments = std::vector<std::string>;

// One row of the command table. main compares the argument count before it calls run, so the
// command functions index their arguments without checking. A run that returns false leaves the
// reason in its second parameter, and main prints it.
struct Command {
    const char* name;
    const char* usage;
    const char* help;
    // The exact number of words after the command name. An option and its value count as two, so
    // picture-from-png has 4.
    size_t argument_count;
    std::function<bool(const Arguments&, std::string&)> run;
};

// Puts the path in front of the reason, and leaves bytes untouched when the read fails.
bool read_input(const std::string& path, Bytes& bytes, std::string& error) {
    std::string reason;
    std::optional<Bytes> read = read_file_bytes(path, reason);
    if (!read) {
        error = path + ": " + reason;
        return false;
    }
    bytes = std::move(*read);
    return true;
}

bool write_output(const std::string& path, const Bytes& bytes, std::string& error) {
    std::string reason;
    if (write_file_bytes(path, bytes, reason)) return true;
    error = path + ": " + reason;
    return false;
}

// Reads the file and hands its bytes to the conversion, so the commands share one form of error
// message. Some conversions already begin their reason with the file name, as the stage text does
// with "file:line: reason"; the path is added only where it is not there yet, or it would appear
// twice.
bool with_input(const std::string& path, std::string& error, const std::function<bool(const Bytes&, std::string&)>& use) {
    Bytes bytes;
    if (!read_input(path, bytes, error)) return false;
    if (use(bytes, error)) return true;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test.
    if (error.rfind(path, 0) != 0) error = path + ": " + error;
    return false;
}

bool picture_from_png_command(const Arguments& args, std::string& error) {
    PictureBand band;
    // The band is checked before the input is opened, so a mistyped option touches neither file.
    if (args[2] != "--band" || !band_from_name(args[3], band)) {
        error = "the band must be given as --band stage|plr|enm|bmb|pat|full|clear";
        return false;
    }
    Bytes picture;
    // The order around && matters here and in the conversions below: the callback fills the local
    // result through its reference capture, and write_output runs only if that succeeded. A failed
    // conversion therefore never creates or replaces the output file.
    return with_input(args[0], error, [&](const Bytes& png, std::string& reason) {
               return picture_from_png(png, band, picture, reason);
           }) &&
           write_output(args[1], picture, error);
}

bool picture_to_png_command(const Arguments& args, std::string& error) {
    Bytes png;
    return with_input(args[0], error, [&](const Bytes& picture, std::string& reason) {
               return picture_to_png(picture, png, reason);
           }) &&
           write_output(args[1], png, error);
}

bool stage_from_text_command(const Arguments& args, std::string& error) {
    Bytes stage;
    return with_input(args[0], error, [&](const Bytes& text, std::string& reason) {
               // The file name goes along so that the message can point to a line in it. Building
               // the string from two iterators keeps every byte, zero bytes included.
               return stage_text_to_bytes(std::string(text.begin(), text.end()), args[0], stage, reason);
           }) &&
           write_output(args[1], stage, error);
}

bool stage_to_text_command(const Arguments& args, std::string& error) {
    std::string text;
    return with_input(args[0], error, [&](const Bytes& stage, std::string& reason) {
               return stage_bytes_to_text(stage, args[0], text, reason);
           }) &&
           write_output(args[1], Bytes(text.begin(), text.end()), error);
}

bool effect_from_wav_command(const Arguments& args, std::string& error) {
    PcmSound sound;
    return with_input(args[0], error, [&](const Bytes& wave, std::string& reason) {
               // Here too write_effect belongs to the right side of &&, so it sees the sound only
               // after read_wave has accepted the file.
               return read_wave(wave, sound, reason);
           }) &&
           write_output(args[1], write_effect(sound), error);
}

bool effect_to_wav_command(const Arguments& args, std::string& error) {
    PcmSound sound;
    return with_input(args[0], error, [&](const Bytes& effect, std::string& reason) {
               return read_effect(effect, sound, reason);
           }) &&
           write_output(args[1], write_wave(sound), error);
}

// The result is a wave file, which can be listened to or edited; effect-from-wav is the separate
// step that makes the game's effect file from it.
bool synth_command(const Arguments& args, std::string& error) {
    PcmSound sound;
    return with_input(args[0], error, [&](const Bytes& recipe, std::string& reason) {
               return synthesise(std::string(recipe.begin(), recipe.end()), sound, reason);
           }) &&
           write_output(args[1], write_wave(sound), error);
}

bool compose_command(const Arguments& args, std::string& error) {
    Bytes midi;
    return with_input(args[0], error, [&](const Bytes& text, std::string& reason) {
               return compose(std::string(text.begin(), text.end()), midi, reason);
           }) &&
           write_output(args[1], midi, error);
}

// Writes no file: success prints a one-line summary, and failure goes through with_input like a
// failed conversion.
bool midi_check_command(const Arguments& args, std::string& error) {
    return with_input(args[0], error, [&](const Bytes& midi, std::string& reason) {
        MidiSummary summary;
        if (!check_midi(midi, summary, reason)) return false;
        std::printf("%s: format %d, %d tracks, %llu ticks%s\n", args[0].c_str(), summary.format, summary.tracks,
                    static_cast<unsigned long long>(summary.length_ticks),
                    ends_on_bar_line(summary) ? ", ends on a bar line" : "");
        return true;
    });
}

bool default_settings_command(const Arguments& args, std::string& error) {
    // A player's settings are never overwritten, nor whatever stands in their place.
    Bytes existing;
    // Only a missing file leads to a write. Any other result, a read fault included, counts as
    // success without a message, so the command can be repeated and still exits with 0.
    if (read_file_limited(args[0], largest_settings_file, existing).fault != FileFault::missing) return true;
    return write_output(args[0], default_settings_file(), error);
}

bool check_command(const Arguments& args, std::string& error) {
    std::error_code status;
    // The overloads that take an error code report trouble through it instead of throwing, so a
    // bad path ends as an ordinary error message.
    if (!std::filesystem::is_directory(args[0], status)) {
        error = args[0] + (std::filesystem::exists(args[0], status) ? " is not a directory" : " does not exist");
        return false;
    }
    const std::vector<std::string> violations = check_game_directory(args[0]);
    // The problems themselves go to standard output, and only their count goes into error, which
    // main prints to standard error. Three problems give three lines, then "3 problem(s) in DIR"
    // and exit status 1.
    for (const std::string& line : violations) std::printf("%s\n", line.c_str());
    if (violations.empty()) {
        std::printf("%s: every picture, stage, effect and music file the game reads keeps every rule\n",
                    args[0].c_str());
        return true;
    }
    error = std::to_string(violations.size()) + " problem(s) in " + args[0];
    return false;
}

// main looks names up here and print_usage lists the rows in this order, so a new command needs
// only its function and a row. The count in a row must cover the highest index its function uses:
// args[3] needs 4.
const Command commands[] = {
    {"picture-from-png", "IN.png OUT.gxp --band BAND",
     "Converts an indexed PNG into a picture file. BAND (stage, plr, enm, bmb, pat,\n"
     "full or clear) sets the pixel values allowed: 0-99, 0-47, 0-47, 0-31, 0-15,\n"
     "0-255, 0-227. The PNG's palette becomes the picture's.",
     4, picture_from_png_command},
    {"picture-to-png", "IN.gxp OUT.png", "Converts a picture file into an indexed PNG with its 256-entry palette.", 2,
     picture_to_png_command},
    {"stage-from-text", "IN.txt OUT.std", "Converts a stage text into a stage file.", 2, stage_from_text_command},
    {"stage-to-text", "IN.std OUT.txt", "Converts a stage file into a stage text.", 2, stage_to_text_command},
    {"effect-from-wav", "IN.wav OUT.gxw", "Converts a PCM wave file (8 or 16-bit, mono or stereo) into an effect file.",
     2, effect_from_wav_command},
    {"effect-to-wav", "IN.gxw OUT.wav", "Converts an effect file into a wave file.", 2, effect_to_wav_command},
    {"synth", "RECIPE.txt OUT.wav", "Synthesises a sound effect from a recipe (see tools/assets/lib/synth.h).", 2,
     synth_command},
    {"compose", "NOTES.txt OUT.mid", "Writes a Standard MIDI File from note text (see tools/assets/lib/compose.h).", 2,
     compose_command},
    {"midi-check", "FILE", "Checks that FILE is a well-formed Standard MIDI File of format 0 or 1.", 1,
     midi_check_command},
    {"default-settings", "FILE", "Writes the default 70-byte settings file, unless FILE already exists.", 1,
     default_settings_command},
    {"check", "DIR",
     "Checks a game directory (gxp/, dat/, gxw/, gxm/) against every rule of the\n"
     "game's files and content, printing each problem as \"file: reason\".",
     1, check_command},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: wendrix2-assets COMMAND ARGUMENTS (COMMAND --help for more)\n\ncommands:\n");
    for (const Command& command : commands) std::fprintf(out, "  %s %s\n", command.name, command.usage);
}

}  // namespace

// Exit status 0 means success or requested help, 1 a command that ran and failed, and 2 a command
// line that could not be used.
int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        print_usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // At least one argument is certain here, so argv + 2 is at most argv + argc, and a bare
        // command name gives an empty list.
        const Arguments args(argv + 2, argv + argc);
        // Help is tested before the count, since "stage-to-text --help" has one argument where the
        // command needs two.
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::printf("usage: wendrix2-assets %s %s\n\n%s\n", command.name, command.usage, command.help);
            return 0;
        }
        if (args.size() != command.argument_count) {
            std::fprintf(stderr, "usage: wendrix2-assets %s %s\n", command.name, command.usage);
            return 2;
        }
        std::string error;
        if (command.run(args, error)) return 0;
        std::fprintf(stderr, "wendrix2-assets %s: %s\n", command.name, error.c_str());
        return 1;
    }
    std::fprintf(stderr, "wendrix2-assets: unknown command \"%s\"\n", argv[1]);
    print_usage(stderr);
    return 2;
}
