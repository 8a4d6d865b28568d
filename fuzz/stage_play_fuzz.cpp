// Any bytes as the first stage's file, played by the real game on the
// headless platform: the title, a new game, the stage load with its drawing
// and object placement, then a few hundred frames of running, jumping and
// firing on the parsed stage.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "runner.h"
#include "support/game_copy.h"
#include "support/private_dir.h"

namespace {

constexpr uint64_t play_starts = 70;  // a new game is started at call 40
constexpr uint64_t play_calls = 300;
const char* const play_keys[] = {"RIGHT NUMPAD1", "RIGHT", "RIGHT NUMPAD2", "LEFT NUMPAD1", "RIGHT NUMPAD2 NUMPAD1", "LEFT"};

RunOptions play_options() {
    std::ostringstream text;
    text << "0\n40 NUMPAD1\n41\n";
    for (uint64_t call = play_starts; call < play_starts + play_calls; call += 6) {
        text << call << " " << play_keys[call / 6 % std::size(play_keys)] << "\n";
    }
    RunOptions options;
    options.calls = play_starts + play_calls;
    std::string error;
    if (!parse_input_script(text.str(), options.script, error)) __builtin_trap();
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InDirectory in_copy(game_copy_dir());
    static bool ready = [] {
        // Sound off: the synthesizer's start-up would cost more than the play.
        std::fstream settings("dat/wdcnf.gxf", std::ios::in | std::ios::out | std::ios::binary);
        settings.seekp(5);
        settings.put(0);
        return true;
    }();
    (void)ready;
    static const RunOptions options = play_options();
    {
        std::ofstream stage("dat/stg0.std", std::ios::binary | std::ios::trunc);
        stage.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream dump;
    run_headless(options, dump);
    return 0;
}
