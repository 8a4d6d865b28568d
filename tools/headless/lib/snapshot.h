// A PNG of what the screen shows: the front surface through the display palette.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/headless_platform.h"

bool write_snapshot(const HeadlessPlatform& platform, const std::string& path, std::string& error);

// A 64-bit FNV-1a digest of the same RGB rows the PNG would hold: equal
// digests mean equal pictures, without encoding or storing them.
uint64_t snapshot_digest(const HeadlessPlatform& platform);
