// A PNG of what the screen shows: the front surface through the display palette.
#pragma once

#include <string>

#include "platform/headless_platform.h"

bool write_snapshot(const HeadlessPlatform& platform, const std::string& path, std::string& error);
