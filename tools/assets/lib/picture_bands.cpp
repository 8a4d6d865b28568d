/*
 * Answers questions about palette bands from one table that links each band to its name and
 * highest pixel value.
 */
#include "picture_bands.h"

namespace {

struct BandInfo {
    PictureBand band;
    const char* name;
    int max_value;
};

constexpr BandInfo bands[] = {
    {PictureBand::stage, "stage", 99}, {PictureBand::plr, "plr", 47},   {PictureBand::enm, "enm", 47},
    {PictureBand::bmb, "bmb", 31},     {PictureBand::pat, "pat", 15},   {PictureBand::full, "full", 255},
    {PictureBand::clear, "clear", 227},
};

// A band without a table row falls back to the first entry, stage with 0-99, so a new enumerator
// needs a row here.
const BandInfo& info(PictureBand band) {
    for (const BandInfo& entry : bands) {
        if (entry.band == band) return entry;
    }
    return bands[0];
}

}  // namespace

// On failure `band` keeps its old value.
bool band_from_name(std::string_view name, PictureBand& band) {
    for (const BandInfo& entry : bands) {
        if (name == entry.name) {
            band = entry.band;
            return true;
        }
    }
    return false;
}

const char* band_name(PictureBand band) { return info(band).name; }

int band_max_value(PictureBand band) { return info(band).max_value; }
