// The platform of the web build: the SDL platform inside a page. The page
// tells it when it is hidden or loses the focus; the game then waits in its
// message drain, its clock standing still, instead of quitting as the desktop
// game does, until the page is shown and focused again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

std::unique_ptr<Platform> make_web_platform();
// Frames the page's platform has presented so far.
uint64_t presented_frames();
