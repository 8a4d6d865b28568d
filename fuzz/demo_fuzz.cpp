// Any bytes offered as a demo: refused with a reason, or read as far as they
// hold; what was read is played into the input poll as the game plays it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/game.h"
#include "demo/demo_file.h"
#include "demo/demo_taps.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"

namespace {
// Enough polls to walk many runs; a run may hold billions of frames.
constexpr int largest_poll_count = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DemoRead demo = parse_demo(std::vector<uint8_t>(data, data + size));
    if (!demo.header_ok) {
        if (demo.problem.empty() || !demo.runs.empty()) __builtin_trap();
        return 0;
    }
    if (demo.has_trailer != demo.problem.empty()) __builtin_trap();
    if (demo.has_trailer && demo.trailer.frames != demo.frames) __builtin_trap();

    HeadlessPlatform platform;
    Game game;
    game.platform = &platform;
    open_input(game);
    DemoPlayer player(demo.runs);
    game.poll_tap = &player;
    int polls = 0;
    while (poll_input(game) && ++polls < largest_poll_count) {
    }
    if (player.frames_played() > demo.frames) __builtin_trap();
    close_input(game);
    return 0;
}
