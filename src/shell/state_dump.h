// One line of JSON with the game's records after a run_scene() call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/audio_platform.h"

// `audio_events` are the effect and music events of that call.
std::string state_json_line(const Game& game, uint64_t call, uint32_t tick,
                            const std::vector<AudioEvent>& audio_events);

// A digest of the records of play (not of the clock, the frame mark or the
// sound): equal digests, the same game at that frame.
uint64_t state_digest(const Game& game);
