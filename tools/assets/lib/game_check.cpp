/*
 * Gathers broken rules as text and carries on with the next file after a failure.
 * check_game_directory hands one Report to four passes; each loads its files with read_required,
 * gives the bytes to a decoder or parser and adds the reasons found under the file's name. The
 * stage and picture rules return plain reasons, so they can also be called on data already in
 * memory. The stage geometry rests on solid and on one standing pose, 44 pixels high with the
 * ground 47 pixels below the player's y.
 */
#include "game_check.h"

#include <algorithm>
#include <optional>

#include "audio/midi_check.h"
#include "core/game_file.h"
#include "effect_file.h"
#include "file_bytes.h"
#include "gfx/picture.h"
#include "picture_bands.h"
#include "picture_png.h"

namespace {

constexpr int tile = 32;
// Stage numbers run from 0 to this one, so it also bounds the loops over the stage and music
// files.
constexpr int boss_stage = 5 + 1;
constexpr int corner_exit_stage = 5;
constexpr int upright_height = 44;
// Example: on row 14, whose top is 448, y is 448 - 47 = 401 and the last pixel row of the body is
// 444.
constexpr int ground_probe = upright_height + 3;  // the standing player's y + 47 is a tile's top
// Row 14 starts here (14 * 32). In the boss arena the player's body must end at or above this
// line.
constexpr int status_row_top = 448;
constexpr int boss_hit_points = 30;
constexpr int boss_sizes[] = {100, 130};  // normal, and after the corner exit
// Bottom edges of the two beam bands. A band reaches up by the boss's height, so for a boss 130
// pixels high the low beam covers 320 to 450 and the high one 220 to 350.
constexpr int low_beam_bottom = 450;
constexpr int high_beam_bottom = 350;

// The band sets the highest pixel value allowed, through band_max_value. The sizes are minimums,
// so a larger sheet passes.
struct PictureRule {
    const char* name;
    PictureBand band;
    int min_width;
    int min_height;
};

// The sheets hold every cell the game cuts from them; the scene pictures
// hold their screens and the blocks below them.
constexpr PictureRule fixed_pictures[] = {
    {"plr", PictureBand::plr, 57, 440},    {"enm", PictureBand::enm, 132, 125},
    {"bmb", PictureBand::bmb, 32, 320},    {"pat", PictureBand::pat, 222, 71},
    {"opn", PictureBand::full, 640, 557},  {"clear", PictureBand::clear, 640, 480},
    {"cnt", PictureBand::full, 640, 600},  {"gov", PictureBand::full, 640, 480},
    {"end0", PictureBand::full, 640, 180}, {"end1", PictureBand::full, 640, 480},
    {"end2", PictureBand::full, 640, 480}, {"end3", PictureBand::full, 640, 480},
    {"end4", PictureBand::full, 640, 480},
};

constexpr const char* effect_names[] = {"gun", "bomb", "jump", "hit", "get", "tgun", "ssai", "ok", "sel", "beem"};

// Lines keep the order in which the checks run; an empty list means that no rule was found broken.
struct Report {
    std::vector<std::string> lines;
    void add(const std::string& file, const std::string& reason) { lines.push_back(file + ": " + reason); }
    void add_all(const std::string& file, const std::vector<std::string>& reasons) {
        for (const std::string& reason : reasons) add(file, reason);
    }
};

// Positions outside the map count as empty, so callers can probe above the top row or below the
// bottom one without range checks of their own. Tiles lie row by row, and any nonzero byte is
// solid.
bool solid(const StageFile& stage, int column, int row) {
    if (column < 0 || row < 0 || column >= stage.header.width_tiles || row >= stage.header.height_tiles) return false;
    return stage.tiles[static_cast<size_t>(row) * stage.header.width_tiles + column] != 0;
}

// Heights (Player.y) at which the upright player can stand anywhere in the
// map: a solid tile with two empty tiles above it.
std::vector<int> standing_heights(const StageFile& stage) {
    std::vector<int> heights;
    // For row 1 the second tile above is row -1, which solid reports as empty.
    for (int row = 1; row < stage.header.height_tiles; ++row) {
        for (int column = 0; column < stage.header.width_tiles; ++column) {
            if (solid(stage, column, row) && !solid(stage, column, row - 1) && !solid(stage, column, row - 2)) {
                // One column is enough to record a height, so a row adds at most one entry. Row 10
                // gives 320 - 47 = 273.
                heights.push_back(row * tile - ground_probe);
                break;
            }
        }
    }
    return heights;
}

// Stops at the first two failures because the later tests need a position inside the map and a y
// that rests on the tile grid.
void check_start(const StageFile& stage, std::vector<std::string>& reasons) {
    const int x = stage.header.start_x;
    const int y = stage.header.start_y;
    const int width_px = stage.header.width_tiles * tile;
    // The player is probed at x and x + 16, and both must lie in the map. On a map 640 pixels wide
    // the last valid x is 623.
    if (x < 0 || x + 17 > width_px || y < 0) {
        reasons.push_back("start position (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the map");
        return;
    }
    if ((y + ground_probe) % tile != 0) {
        reasons.push_back("start y " + std::to_string(y) + " does not stand on a tile (y + 47 is not a multiple of 32)");
        return;
    }
    // For y 401 this is 448 / 32 = row 14. Solid ground under either probe is enough, and a row
    // below the map counts as no ground.
    const int ground_row = (y + ground_probe) / tile;
    if (!solid(stage, x / tile, ground_row) && !solid(stage, (x + 16) / tile, ground_row)) {
        reasons.push_back("no ground below the start position");
    }
    // The body covers y to y + 43. For y 401 that is rows 12 and 13, the same two empty tiles that
    // standing_heights asks for. The return keeps this to one reason however many tiles overlap.
    for (int row = y / tile; row <= (y + upright_height - 1) / tile; ++row) {
        if (solid(stage, x / tile, row) || solid(stage, (x + 16) / tile, row)) {
            reasons.push_back("the player starts inside a solid tile");
            return;
        }
    }
}

// The records before the first type-100 one form the walk that the messages speak of; the turret,
// patroller and type tests look at those alone.
void check_objects(int number, const StageFile& stage, std::vector<std::string>& reasons) {
    const std::vector<ObjectRecord>& objects = stage.objects;
    // Without a type-100 record the whole list belongs to the walk.
    size_t active = objects.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].type == object_type_left_out) {
            active = i;
            break;
        }
    }
    for (size_t i = active; i < objects.size(); ++i) {
        if (objects[i].type != object_type_left_out) {
            reasons.push_back("record " + std::to_string(i) + " comes after a type-100 record");
        }
    }
    // A patroller with life 0 is left out of this count, so it cannot help to reach
    // kills_to_clear.
    int patrollers = 0;
    for (size_t i = 0; i < active; ++i) {
        const ObjectRecord& object = objects[i];
        if ((object.type == 0 || object.type == 1) && object.life != 0) ++patrollers;
        if (object.type == 7 || object.type == 8) {
            // A turret keeps the index of its bullet record in its life field. The test for less
            // than 1 comes first so that a negative index never reaches the casts. With five
            // records in the walk, indexes 1 to 4 pass if they are of type 6.
            const int bullet = object.life;
            if (bullet < 1 || static_cast<size_t>(bullet) >= active || objects[static_cast<size_t>(bullet)].type != 6) {
                reasons.push_back("turret record " + std::to_string(i) + " names record " + std::to_string(bullet) +
                                  ", which is not a bullet in the walk");
            }
        }
        if (object.type < 0 || (object.type > object_type_boss && object.type != object_type_left_out)) {
            reasons.push_back("record " + std::to_string(i) + " has unknown type " + std::to_string(object.type));
        }
    }
    // The kill count rules do not apply to the boss stage; check_boss_arena looks at its records
    // instead.
    if (number == boss_stage) return;
    if (stage.header.kills_to_clear == 0) reasons.push_back("kills to clear is 0: the stage could never be cleared");
    if (stage.header.kills_to_clear > patrollers) {
        reasons.push_back("kills to clear " + std::to_string(stage.header.kills_to_clear) + " exceeds the " +
                          std::to_string(patrollers) + " patrollers");
    }
}

bool has_pit(const StageFile& stage) {
    const int bottom = stage.header.height_tiles - 1;
    for (int column = 0; column < stage.header.width_tiles; ++column) {
        if (!solid(stage, column, bottom)) return true;
    }
    return false;
}

// The tests are independent, so one arena can yield several reasons. Those after the size test
// still work on a map of another size because solid checks its own range.
void check_boss_arena(const StageFile& stage, std::vector<std::string>& reasons) {
    if (stage.header.width_tiles != 20 || stage.header.height_tiles != 15) {
        reasons.push_back("the boss arena must be exactly 20 x 15 tiles");
    }
    const std::vector<ObjectRecord>& objects = stage.objects;
    // The size is tested first, so records 0 and 1 are read only when both exist. Hit points are
    // compared only once record 0 is known to be the boss.
    if (objects.size() < 2 || objects[0].type != object_type_boss || objects[1].type != object_type_left_out) {
        reasons.push_back("record 0 must be the boss (type 9) and record 1 its type-100 work record");
    } else if (objects[0].life != boss_hit_points) {
        reasons.push_back("the boss has " + std::to_string(objects[0].life) + " hit points, not 30");
    }
    if (stage.header.start_y + upright_height > status_row_top) {
        reasons.push_back("the player starts in the status row (y 448-480)");
    }
    // The beam spans y .. y + h at the boss's low and high firing heights; for
    // both boss sizes there must be somewhere to stand clear of each band.
    const std::vector<int> heights = standing_heights(stage);
    // True if at least one standing height avoids the band, with 2 pixels of overlap allowed at
    // either edge. For the low beam of the larger boss the band's top is 320, so y must be 278 or
    // less: a ledge at row 10 (y 273) passes and one at row 11 (y 305) does not.
    const auto clear_of = [&](int band_top, int band_bottom) {
        return std::any_of(heights.begin(), heights.end(), [&](int y) {
            const bool above = y + upright_height - 2 <= band_top;
            // No height passes below the low beam, since y would have to be at least 448 and at
            // most 404. Below the high beam y 369 and 401 fit, which are rows 13 and 14.
            const bool below = y + 2 >= band_bottom && y + upright_height <= status_row_top;
            return above || below;
        });
    };
    // Each beam is judged alone, so different ledges may serve for the low and the high one.
    for (int size : boss_sizes) {
        if (!clear_of(low_beam_bottom - size, low_beam_bottom)) {
            reasons.push_back("no ledge escapes the low beam of a boss " + std::to_string(size) + " pixels high");
        }
        if (!clear_of(high_beam_bottom - size, high_beam_bottom)) {
            reasons.push_back("no ledge escapes the high beam of a boss " + std::to_string(size) + " pixels high");
        }
    }
}

// The corner exit needs the player at x = 0 with y 128 or less: a place to
// stand in column 0 at that height.
void check_corner_exit(const StageFile& stage, std::vector<std::string>& reasons) {
    // The bound admits rows 1 to 5: row 5 gives y 113, row 6 would give 145.
    for (int row = 1; row * tile - ground_probe <= 128; ++row) {
        if (solid(stage, 0, row) && !solid(stage, 0, row - 1) && !solid(stage, 0, row - 2)) return;
    }
    reasons.push_back("no ledge in the top-left corner to take the corner exit from (x 0, y 128 or less)");
}

// Replays the run-length coding without writing pixels, to learn whether the data lasts to the
// final pixel. The bytes 7, 255, 4, 9 give 1 + 4 = 5 pixels. The total may exceed `wanted` when
// the last run is too long; the caller asks only whether it falls short.
size_t packed_pixel_count(const uint8_t* packed, size_t size, size_t wanted) {
    size_t produced = 0;
    size_t at = 0;
    while (produced < wanted && at < size) {
        if (packed[at] != 255) {
            ++produced;
            ++at;
        } else if (at + 2 < size) {
            // A count of 0 adds no pixels, but its three bytes are still passed over, so the loop
            // moves on.
            produced += packed[at + 1];
            at += 3;
        } else {
            // A marker that lacks its count or value ends the usable data.
            break;
        }
    }
    return produced;
}

// Read as the game reads it, so that what the game refuses is refused here.
std::optional<Bytes> read_required(Report& report, const std::string& directory, const std::string& file) {
    Bytes bytes;
    std::string reason;
    if (read_game_file(directory + "/" + file, bytes, reason)) return bytes;
    // The failure is recorded here, so a caller that gets nothing back only has to skip the file.
    report.add(file, reason);
    return std::nullopt;
}

void check_pictures(Report& report, const std::string& directory) {
    for (const PictureRule& rule : fixed_pictures) {
        const std::string file = std::string("gxp/") + rule.name + ".gxp";
        if (std::optional<Bytes> bytes = read_required(report, directory, file)) {
            report.add_all(file, check_picture_rules(*bytes, band_max_value(rule.band), rule.min_width, rule.min_height));
        }
    }
}

void check_stages(Report& report, const std::string& directory) {
    // These gather over the stages that parse and are judged after the loop, because the rules
    // concern the set and not one stage.
    bool inertial = false;
    bool strip = false;
    bool tiled = false;
    for (int number = 0; number <= boss_stage; ++number) {
        const std::string file = "dat/stg" + std::to_string(number) + ".std";
        const std::string picture = "gxp/stg" + std::to_string(number) + ".gxp";
        // Both files are read before either result is acted on, so a missing picture and a missing
        // stage are both reported.
        std::optional<Bytes> picture_bytes = read_required(report, directory, picture);
        std::optional<Bytes> bytes = read_required(report, directory, file);
        if (!bytes) continue;
        StageFile stage;
        std::string reason;
        if (!parse_stage_file(bytes->data(), bytes->size(), stage, &reason)) {
            report.add(file, reason);
            continue;
        }
        report.add_all(file, check_stage_rules(number, stage));
        // Only the value 1 counts as inertial here, while any nonzero backdrop_tiled counts as
        // tiled.
        inertial = inertial || stage.header.inertia == 1;
        (stage.header.backdrop_tiled != 0 ? tiled : strip) = true;
        // The minimum size comes from the stage header, so a picture's contents go unchecked when
        // its stage does not parse. A 640 x 480 backdrop needs a picture of at least 680 x 480.
        if (picture_bytes) {
            report.add_all(picture, check_picture_rules(*picture_bytes, band_max_value(PictureBand::stage),
                                                        40 + stage.header.backdrop_width,
                                                        std::max<int>(40, stage.header.backdrop_height)));
        }
    }
    if (!inertial) report.add("dat", "no stage uses the inertial (ice) rules");
    if (!strip || !tiled) report.add("dat", "the stages do not use both backdrop modes (strip and tiled)");
}

void check_effects(Report& report, const std::string& directory) {
    for (const char* name : effect_names) {
        const std::string file = std::string("gxw/") + name + ".gxw";
        std::optional<Bytes> bytes = read_required(report, directory, file);
        if (!bytes) continue;
        PcmSound sound;
        std::string error;
        if (!read_effect(*bytes, sound, error)) report.add(file, error);
        else if (sound.samples.empty()) report.add(file, "no samples");
    }
}

void check_music(Report& report, const std::string& directory) {
    std::vector<std::string> files;
    for (int number = 0; number <= boss_stage; ++number) files.push_back("gxm/stg" + std::to_string(number) + ".gxm");
    files.push_back("gxm/end.gxm");
    for (const std::string& file : files) {
        std::optional<Bytes> bytes = read_required(report, directory, file);
        if (!bytes) continue;
        MidiSummary summary;
        std::string error;
        // The bar line test reads the summary passed to check_midi, so it runs only after that
        // call succeeds.
        if (!check_midi(*bytes, summary, error)) report.add(file, error);
        else if (!ends_on_bar_line(summary)) report.add(file, "does not end on a bar line, so its loop stumbles");
    }
}

}  // namespace

std::vector<std::string> check_picture_rules(const std::vector<uint8_t>& file, int max_value, int min_width,
                                             int min_height) {
    PictureImage image;
    std::string error;
    // Size and pixel values mean nothing without a decoded image, so the decoder's error is the
    // only reason returned.
    if (!decode_picture(file.data(), file.size(), image, &error)) return {error};
    std::vector<std::string> reasons;
    const size_t count = image.pixels.size();
    // The packed bytes are taken from the end of the file, where picture_file puts them.
    const uint8_t* packed = file.data() + file.size() - image.header.packed_size;
    if (packed_pixel_count(packed, image.header.packed_size, count) < count) {
        reasons.push_back("packed data ends before the last pixel");
    }
    if (image.header.width < min_width || image.header.height < min_height) {
        reasons.push_back("is " + std::to_string(image.header.width) + " x " + std::to_string(image.header.height) +
                          ", needs at least " + std::to_string(min_width) + " x " + std::to_string(min_height));
    }
    // Only the highest value is named, so many pixels outside the band still give one reason. The
    // comparison with end() guards the dereference for an image without pixels.
    const auto highest = std::max_element(image.pixels.begin(), image.pixels.end());
    if (highest != image.pixels.end() && *highest > max_value) {
        reasons.push_back("pixel value " + std::to_string(*highest) + " is outside its band (0-" +
                          std::to_string(max_value) + ")");
    }
    return reasons;
}

std::vector<std::string> check_stage_rules(int number, const StageFile& stage) {
    std::vector<std::string> reasons;
    if (stage.header.width_tiles < 20 || stage.header.height_tiles < 15) {
        reasons.push_back("map smaller than 20 x 15 tiles");
        return reasons;
    }
    check_start(stage, reasons);
    check_objects(number, stage, reasons);
    // The boss stage has to meet the arena rules in place of the pit rule.
    if (number == boss_stage) {
        check_boss_arena(stage, reasons);
    } else if (!has_pit(stage)) {
        reasons.push_back("no pit: the bottom row has no gap to fall through");
    }
    if (number == corner_exit_stage) check_corner_exit(stage, reasons);
    return reasons;
}

std::vector<std::string> check_game_directory(const std::string& directory) {
    Report report;
    check_pictures(report, directory);
    check_stages(report, directory);
    check_effects(report, directory);
    check_music(report, directory);
    return report.lines;
}
