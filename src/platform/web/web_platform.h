// The platform of the web build: the SDL platform inside a page. A focus loss
// pauses the game instead of ending it, and so does a hidden page, which the
// page reports: the game waits in its message drain, its clock and sound
// standing still, until the page is shown and focused again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

std::unique_ptr<Platform> make_web_platform();
// Frames the game has made so far, drawn or not.
uint64_t game_frames();
