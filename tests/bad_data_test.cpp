// Every file the game reads, damaged one at a time (cut short, bytes flipped,
// size fields set to zero, negative or huge values), played by the real
// headless runner in a process of its own up to the scene that reads it. Each
// run must end normally or stop cleanly because a file could not be loaded;
// it must never crash, hang or trip a sanitizer, and the settings file keeps
// every byte from 5 on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "core/game.h"
#include "support/fixtures.h"
#include "support/proof_fixtures.h"
#include "support/system_fixtures.h"

namespace {

// Exit codes of the runner: 0 the calls ran, 2 the game did not start, 3 a
// file it needed could not be loaded.
constexpr int ran = 0, did_not_start = 2, could_not_load = 3;
constexpr int run_timeout_seconds = 300;

// Most damages are bytes in the file's place; the rest put something that is
// not a file there. Each of those must be refused with one line that names
// the file and says why.
enum class Stand { bytes, directory, symlink_loop, named_pipe };

struct Damage {
    std::string name;
    std::vector<uint8_t> bytes;
    Stand stand = Stand::bytes;
    std::string reason = {};  // what the line must say, for a damage that is always refused
};

// False where this system cannot put that thing at a file's path (a link
// under Wine, a pipe on Windows): that damage is left out.
bool put_in_place(const std::string& file, const Damage& damage) {
    std::filesystem::remove_all(file);
    switch (damage.stand) {
        case Stand::bytes: write_file(file, damage.bytes); return true;
        case Stand::directory: std::filesystem::create_directory(file); return true;
        case Stand::symlink_loop: return make_symlink(std::filesystem::path(file).filename().string(), file);
        case Stand::named_pipe: return pipes_live_among_files() && make_named_pipe(file) == file;
    }
    return false;
}

std::string extension_of(const std::string& name) { return name.substr(name.rfind('.') + 1); }

void put_le(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void put_be(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

struct Field {
    std::string name;
    size_t at;
    int size;
    bool big_endian;
    std::vector<uint32_t> values;
    int repeat = 1;  // the same field in this many records of 4 bytes
};

// The size fields of each kind of file. A negative i16 is given as 0xFFFF in
// one field and 0x8000 in the next, so both kinds of negative are tried.
std::vector<Field> size_fields(const std::string& kind, const std::vector<uint8_t>& good) {
    const std::vector<uint32_t> i16_a = {0, 0xFFFF, 0x7FFF}, i16_b = {0, 0x8000, 0x7FFF};
    const std::vector<uint32_t> u32 = {0, 0x80000000u, 0xFFFFFFF0u};
    std::vector<Field> fields;
    if (kind == "gxp") {
        fields = {{"width", 4, 2, false, i16_a}, {"height", 6, 2, false, i16_b},
                  {"packed size", 8, 4, false, {0, 0x80000000u, 0xFFFFFFF0u, static_cast<uint32_t>(good.size())}}};
    } else if (kind == "std") {
        fields = {{"backdrop width", 4, 2, false, i16_a},   {"backdrop height", 6, 2, false, i16_b},
                  {"width in tiles", 16, 2, false, i16_b},  {"height in tiles", 18, 2, false, i16_a},
                  {"object count", 24, 1, false, {0, 255}}};
    } else if (kind == "gxw") {
        fields.push_back({"RIFF size", 4, 4, false, u32});
        for (size_t at = 12; at + 8 <= good.size();) {
            const std::string chunk(good.begin() + static_cast<long>(at), good.begin() + static_cast<long>(at) + 4);
            std::vector<uint32_t> values = u32;
            if (chunk == "f.f.") values.push_back(15);
            fields.push_back({"size of chunk " + chunk, at + 4, 4, false, values});
            const uint32_t size = good[at + 4] | good[at + 5] << 8 | good[at + 6] << 16 | uint32_t{good[at + 7]} << 24;
            at += 8 + static_cast<size_t>(size) + (size & 1);
        }
    } else if (kind == "gxm") {
        fields = {{"header length", 4, 4, true, u32}, {"track count", 10, 2, true, {0, 0xFFFF}},
                  {"division", 12, 2, true, {0, 0x8000}}};
        const std::string track = "MTrk";
        const auto found = std::search(good.begin(), good.end(), track.begin(), track.end());
        if (found != good.end()) fields.push_back({"track length", static_cast<size_t>(found - good.begin()) + 4, 4, true, u32});
    } else if (kind == "gxf") {
        fields = {{"volume", 1, 4, false, {0x80000000u, 0x7FFFFFFFu}},
                  {"sound switch", 5, 1, false, {0, 2, 255}},
                  {"every key binding", 6, 4, false, {256, 0xFFFFFFFFu}, 8},
                  {"every joystick binding", 38, 4, false, {45, 0x80000000u, 0xFFFFFFFFu}, 8}};
    }
    return fields;
}

// Where the header of each kind of file ends, and a cut inside it.
size_t header_length(const std::string& kind) {
    if (kind == "gxp") return 16;
    if (kind == "std") return 28;
    if (kind == "gxw") return 36;
    if (kind == "gxm") return 22;
    return 6;
}

std::vector<Damage> damages_of(const std::string& name, const std::vector<uint8_t>& good) {
    const std::string kind = extension_of(name);
    std::vector<Damage> damages = {{"a directory in its place", {}, Stand::directory, "is a directory"},
                                   {"a symbolic link to itself", {}, Stand::symlink_loop, "Too many levels of symbolic links"},
                                   {"a named pipe in its place", {}, Stand::named_pipe, "is not a regular file"}};
    std::set<size_t> cuts = {0, 1, header_length(kind) / 2 + 1, good.size() / 2, good.size() - 1};
    // A cut piece of music must never reach the synthesizer's looping player.
    if (kind == "gxm") {
        for (size_t tenth = 1; tenth < 10; ++tenth) cuts.insert(good.size() * tenth / 10);
    }
    for (size_t cut : cuts) {
        if (cut < good.size()) damages.push_back({"cut to " + std::to_string(cut) + " bytes", {good.begin(), good.begin() + static_cast<long>(cut)}});
    }

    Damage header{"header bytes inverted", good};
    for (size_t i = 0; i < std::min(header_length(kind), good.size()); ++i) header.bytes[i] ^= 0xFF;
    damages.push_back(header);
    Damage scattered{"one byte in 64 flipped", good};
    std::mt19937 random(static_cast<uint32_t>(good.size()));
    for (size_t n = 0; n < std::max<size_t>(1, good.size() / 64); ++n) {
        scattered.bytes[random() % good.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    damages.push_back(scattered);

    if (kind == "gxp") {
        Damage huge{"width and height = 32767", good, Stand::bytes, "bad size 32767 x 32767"};
        put_le(huge.bytes, 4, 0x7FFF, 2);
        put_le(huge.bytes, 6, 0x7FFF, 2);
        damages.push_back(huge);
    }
    for (const Field& field : size_fields(kind, good)) {
        if (field.at + static_cast<size_t>(4 * (field.repeat - 1) + field.size) > good.size()) continue;
        for (uint32_t value : field.values) {
            Damage damage{field.name + " = " + std::to_string(value), good};
            for (int record = 0; record < field.repeat; ++record) {
                const size_t at = field.at + static_cast<size_t>(4 * record);
                if (field.big_endian) {
                    put_be(damage.bytes, at, value, field.size);
                } else {
                    put_le(damage.bytes, at, value, field.size);
                }
            }
            damages.push_back(damage);
        }
    }
    return damages;
}

struct Case {
    std::string file;
    Route route;
    bool sound = false;              // sound on, so that effects and music are read
    bool floorless_stage_0 = false;  // for the game over
    std::set<int> clean_ends;
};

Case case_for(const std::string& file) {
    Case c{file, stage_route(1, 100), false, false, {ran, could_not_load}};
    const std::string kind = extension_of(file);
    const std::string base = file.substr(4, file.rfind('.') - 4);
    if (kind == "gxw" || kind == "gxm" || kind == "gxf") {
        // Sound, music and settings can only make the game silent or use defaults.
        c.sound = true;
        c.clean_ends = {ran};
    }
    if (base == "plr" || base == "enm" || base == "bmb" || base == "pat") c.clean_ends = {ran, did_not_start, could_not_load};
    if (base.rfind("stg", 0) == 0) c.route = stage_route(base[3] - '0', 150);
    if (base.rfind("end", 0) == 0) c.route = stage_route(7, 600);
    if (base == "cnt" || base == "gov") {
        c.route = game_over_route();
        c.floorless_stage_0 = true;
    }
    return c;
}

std::vector<uint8_t> tail_from(const std::vector<uint8_t>& bytes, size_t from) {
    return bytes.size() > from ? std::vector<uint8_t>(bytes.begin() + static_cast<long>(from), bytes.end()) : std::vector<uint8_t>{};
}

// How many lines of the log are the game's own and name the file with the reason.
int lines_naming(const std::string& log, const std::string& file, const std::string& reason) {
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wendrix2: ", 0) == 0 && line.find(file) != std::string::npos && line.find(reason) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

class BadData : public testing::TestWithParam<std::string> {};

TEST_P(BadData, EveryDamageEndsCleanlyAndKeepsTheSettings) {
    const GameFiles files = load_game_files();
    const Case c = case_for(GetParam());
    const std::vector<uint8_t> good = files.at(c.file);
    ASSERT_GT(good.size(), 2u) << c.file;

    TempGameDir dir;
    GameFiles base = files;
    std::vector<uint8_t>& settings = base.at("dat/wdcnf.gxf");
    if (settings.size() > 5) settings[5] = c.sound ? 1 : 0;
    if (c.floorless_stage_0) base.at("dat/stg0.std") = without_floor(base.at("dat/stg0.std"));
    write_file("script.txt", std::vector<uint8_t>(c.route.script.begin(), c.route.script.end()));
    const std::vector<std::string> args = {runner_path(), "--dir", dir.path(), "--input", dir.path() + "/script.txt",
                                           "--calls", std::to_string(c.route.calls), "--write-settings"};

    for (const Damage& damage : damages_of(c.file, good)) {
        std::filesystem::remove_all(c.file);
        write_game_files(base);
        if (!put_in_place(c.file, damage)) continue;
        const std::vector<uint8_t> settings_before =
            damage.stand == Stand::bytes ? read_file("dat/wdcnf.gxf") : std::vector<uint8_t>{};
        const ProcessEnd end = run_process(args, dir.path() + "/run.log", run_timeout_seconds);
        const std::string what = c.file + ", " + damage.name + ": ";
        EXPECT_TRUE(end.exited && c.clean_ends.count(end.code) == 1) << what << describe(end);
        EXPECT_EQ(end.log.find("Sanitizer"), std::string::npos) << what << end.log;
        EXPECT_EQ(end.log.find("runtime error"), std::string::npos) << what << end.log;
        if (damage.stand == Stand::bytes) {
            EXPECT_EQ(tail_from(read_file("dat/wdcnf.gxf"), 5), tail_from(settings_before, 5)) << what << "settings changed";
        }
        if (!damage.reason.empty()) {
            // The settings file is named once more by the write at shutdown.
            const int lines = c.file == "dat/wdcnf.gxf" ? 2 : 1;
            EXPECT_EQ(lines_naming(end.log, c.file, damage.reason), lines) << what << end.log;
        }
        // Far below the 2 GB that decoding a picture of 32767 x 32767 would take.
        EXPECT_LT(end.max_rss_kib, 512 * 1024) << what;
    }
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(GameFiles, BadData, testing::ValuesIn(game_file_names()), test_name);

// Whether a line of the state dump shows `scene` (and `step`, unless -1) in stage `stage`.
bool dump_shows(const std::string& dump, int scene, int step, int stage) {
    const std::string scene_text = "\"scene\":" + std::to_string(scene) + ",\"scene_step\":" + (step < 0 ? "" : std::to_string(step) + ",");
    const std::string stage_text = "\"Stage\":{\"number\":" + std::to_string(stage) + ",";
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(scene_text) != std::string::npos && line.find(stage_text) != std::string::npos) return true;
    }
    return false;
}

// The routes reach what they are for in the undamaged game.
TEST(BadDataRoutes, ReachTheirScenes) {
    TempGameDir dir;
    write_game_files(load_game_files());
    struct Expect {
        Route route;
        int scene, step, stage;
        bool floorless_stage_0;
    };
    std::vector<Expect> expects;
    for (int stage = 0; stage <= 6; ++stage) expects.push_back({stage_route(stage, 150), scene_play, -1, stage, false});
    expects.push_back({stage_route(1, 100), scene_stage_clear, -1, 1, false});
    expects.push_back({stage_route(7, 600), scene_ending, -1, 7, false});
    expects.push_back({game_over_route(), scene_game_over, 8, 0, true});   // continued
    expects.push_back({game_over_route(), scene_game_over, 11, 0, true});  // gave up
    const GameFiles files = load_game_files();
    for (const Expect& expect : expects) {
        write_file("dat/stg0.std", expect.floorless_stage_0 ? without_floor(files.at("dat/stg0.std")) : files.at("dat/stg0.std"));
        write_file("script.txt", std::vector<uint8_t>(expect.route.script.begin(), expect.route.script.end()));
        const ProcessEnd end = run_process({runner_path(), "--dir", dir.path(), "--input", dir.path() + "/script.txt",
                                            "--calls", std::to_string(expect.route.calls), "--dump", "all"},
                                           dir.path() + "/run.log", run_timeout_seconds);
        ASSERT_TRUE(end.exited && end.code == 0) << describe(end);
        EXPECT_TRUE(dump_shows(end.log, expect.scene, expect.step, expect.stage))
            << "scene " << expect.scene << " step " << expect.step << " stage " << expect.stage << " never shown by\n"
            << expect.route.script;
    }
}

}  // namespace
