// The rooms of src/ include only the rooms below them, and only the platform
// rooms include the libraries of the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each room and the rooms it may include, lowest first: a room includes only
// rooms listed before it. A room is a folder of
// src/; the platform's folders are rooms of their own.
const std::vector<std::pair<std::string, std::set<std::string>>> rooms = {
    {"formats", {}},
    {"files", {}},
    {"platform", {}},
    {"platform/windows", {"platform"}},
    {"platform/port", {"formats", "files", "platform/windows"}},
    {"pixels", {}},
    {"mix", {"platform"}},
    {"core", {"files", "platform", "pixels", "mix"}},
    {"gfx", {"platform", "pixels", "core"}},
    {"audio", {"platform", "mix", "core"}},
    {"input", {"core", "audio"}},
    {"world", {"pixels", "core", "gfx", "audio", "input"}},
    {"objects", {"pixels", "core", "gfx", "audio", "world"}},
    {"scenes", {"core", "gfx", "audio", "input", "world", "objects"}},
    {"demo", {"core", "input"}},
    {"platform/synth", {"platform"}},
    {"platform/headless", {"platform", "platform/port", "platform/synth", "platform/windows"}},
    {"platform/sdl", {"files", "platform", "platform/port", "platform/synth", "platform/windows", "pixels", "input"}},
    {"platform/web", {"platform", "platform/sdl"}},
    {"shell", {"formats", "files", "platform", "core", "gfx", "audio", "input", "scenes", "demo", "platform/port",
               "platform/sdl"}},
    {"sonvale", {"formats", "files", "platform/windows"}},
    {"setup", {"formats", "files", "platform", "platform/windows", "platform/port", "platform/sdl", "input"}},
};

// The machine's libraries, which only the platform rooms (and the tools'
// windows) may include.
const std::regex machine_library(R"(^(SDL2?/|SDL[_.]|fluidsynth|emscripten|windows\.h|gtk/))");
// Names are matched whole: platform and platform/headless are not listed, so an SDL include in
// either of them fails.
const std::set<std::string> rooms_with_machine_libraries = {"files",          "platform/port", "platform/sdl", "platform/synth",
                                                            "platform/web",   "platform/windows", "sonvale",
                                                            "setup"};

// Null means the room is not in the table, which is different from an empty set, a room that may
// include no other. The pointer goes into the constant table and stays valid for the whole run.
const std::set<std::string>* allowed_includes(const std::string& room) {
    for (const auto& [name, allowed] : rooms) {
        if (name == room) return &allowed;
    }
    return nullptr;
}

// Gives platform/sdl for "platform/sdl/a.cpp", platform for "platform/a.h" and core for
// "core/a.h". Deeper folders elsewhere count as their top folder, and a path without a slash gives
// an empty name, which no room has. It serves files and quoted headers alike, since both are
// written relative to src/.
std::string room_of(const std::string& path_in_src) {
    const size_t first = path_in_src.find('/');
    if (first == std::string::npos) return "";
    const std::string top = path_in_src.substr(0, first);
    const size_t second = path_in_src.find('/', first + 1);
    if (top == "platform" && second != std::string::npos) return path_in_src.substr(0, second);
    return top;
}

struct Include {
    std::string file;  // relative to src/
    std::string header;
    bool quoted;
};

// Reads the sources as plain text, without a preprocessor, so includes under an #if for another
// system are found too, whatever machine runs the test. An include behind // is not matched,
// because only blanks may stand before the #.
std::vector<Include> includes_of_src() {
    const fs::path src = fs::path(WENDRIX2_SOURCE_DIR) / "src";
    const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include_line)) {
                // The path gets forward slashes on every system, as room_of splits on them. The
                // first group of the match is the opening quote or bracket, the second the
                // header's name.
                found.push_back({fs::relative(entry.path(), src).generic_string(), match[2], match[1] == "\""});
            }
        }
    }
    return found;
}

TEST(SrcRooms, EveryRoomIncludesOnlyTheRoomsBelowIt) {
    const std::vector<Include> includes = includes_of_src();
    // Without this a wrong source directory with nothing to read would let the loop pass without
    // checking anything.
    ASSERT_FALSE(includes.empty()) << "no sources under " << WENDRIX2_SOURCE_DIR;
    for (const Include& include : includes) {
        if (!include.quoted) continue;
        SCOPED_TRACE(include.file + " includes \"" + include.header + "\"");
        const std::string from = room_of(include.file);
        const std::string to = room_of(include.header);
        ASSERT_TRUE(allowed_includes(from)) << "the room " << from << " is not in the table";
        // A quoted header named without its folder, even one lying beside the file, has an empty
        // room and stops the test here.
        ASSERT_TRUE(allowed_includes(to)) << "the room " << to << " is not in the table";
        // A room may include itself though its own set does not say so. Being nested gives no such
        // right: platform/port may not include platform, because its set does not list it.
        if (from != to) {
            EXPECT_TRUE(allowed_includes(from)->count(to)) << from << " may not include " << to;
        }
    }
}

// Looks at includes in angle brackets only. A library header in quotes, such as "SDL2/SDL.h", is
// caught by the room test instead, as SDL2 is no room. The pattern is tied to the start of the
// name, so a folder in front of it would prevent a match.
TEST(SrcRooms, OnlyThePlatformIncludesTheMachinesLibraries) {
    for (const Include& include : includes_of_src()) {
        if (include.quoted || !std::regex_search(include.header, machine_library)) continue;
        EXPECT_TRUE(rooms_with_machine_libraries.count(room_of(include.file)))
            << include.file << " includes <" << include.header << ">";
    }
}

// If each room names only rooms listed before it, no chain of includes can lead back to its start.
// Placing a new room too early in the table, or misspelling a name in a set, fails here.
TEST(SrcRooms, TheTableHasNoCircle) {
    std::set<std::string> below;
    for (const auto& [room, allowed] : rooms) {
        for (const std::string& other : allowed) {
            EXPECT_TRUE(below.count(other)) << room << " may include " << other << ", which is not listed before it";
        }
        // Added only after its own set has been checked, so a room that lists itself fails as
        // well.
        below.insert(room);
    }
}

}  // namespace
