// The screenshot key's pictures: the 640 x 480 frame as an indexed PNG with
// its palette, or the window as shown; into screenshots/ of the game
// directory, named by the moment. The desktop's alone: a page has the
// browser's own.
#pragma once

#include <string>

#include "platform/sdl/sdl_presenter.h"

enum class ScreenshotKind { none, frame, window };

// Saves one screenshot; the line for standard error, saying where or why not.
std::string save_screenshot(SdlPresenter& presenter, ScreenshotKind kind);
