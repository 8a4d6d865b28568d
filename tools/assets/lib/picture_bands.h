// The palette bands a picture may be drawn for, and the pixel values each allows.
#pragma once

#include <string_view>

enum class PictureBand { stage, plr, enm, bmb, pat, full, clear };

// False for a name that is not one of stage, plr, enm, bmb, pat, full, clear.
bool band_from_name(std::string_view name, PictureBand& band);
const char* band_name(PictureBand band);
// The largest pixel value the band allows; 0 (transparent) is always allowed.
int band_max_value(PictureBand band);
