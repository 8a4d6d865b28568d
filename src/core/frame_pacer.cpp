#include "core/frame_pacer.h"

#include "core/game.h"

void wait_frame(Game& game, uint32_t ms) {
    Platform& platform = *game.platform;
    // Unsigned first so the wrap of the tick count costs nothing; the rest is
    // then read as signed, so a frame that overran waits not at all.
    const uint32_t elapsed = platform.tick_count() - game.frame_mark;
    const int32_t rest = static_cast<int32_t>(ms - elapsed);
    if (rest > 0) platform.sleep_ms(static_cast<uint32_t>(rest));
    game.frame_mark = platform.tick_count();
}
