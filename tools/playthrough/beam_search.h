// A beam search over held keys in play. From every kept moment each move is
// tried - keys held for a few frames, then others until the player stands
// again - firing whenever a shot would meet something; the best distinct
// moments are kept, and the first line of play that clears the stage wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide.h"
#include "play_state.h"
#include "session.h"

struct SearchSettings {
    int beam_width = 64;
    int per_patch = 6;       // moments kept from each 32 x 32 patch of the map
    int max_moves = 600;     // moves deep before giving up
};

struct SearchOutcome {
    bool won = false;
    std::vector<Keys> inputs;  // one per call, from the starting moment to the clear (or the best try)
    std::string failure;
};

// `workers` are games at the same moment of the same stage (one per thread);
// `start` is that moment. The workers' states are left anywhere.
SearchOutcome search_play(std::vector<Session*>& workers, const PlayState& start, const Guide& guide,
                          const SearchSettings& settings, bool verbose);
