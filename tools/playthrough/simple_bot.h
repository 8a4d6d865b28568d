// The simplest player there is: it runs right, jumps at walls and at pit
// edges and fires all the time. A stage that this bot clears can be won
// without using what the stage teaches.
#pragma once

#include "play_state.h"
#include "session.h"

struct BotOutcome {
    int runs = 0;
    int cleared = 0;
    int most_kills = 0;   // kills of the best run, counted when their explosions end
    int farthest_x = 0;   // the player's largest x in any run
};

// Plays `runs` runs of the stage from `start` (a moment of its first play
// frame), each after a different wait of 0 to runs - 1 frames, for at most
// `most_calls` calls each. The session's state is left anywhere.
BotOutcome run_simple_bot(Session& session, const PlayState& start, int runs, int most_calls);
