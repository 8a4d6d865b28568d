// The demo file: a recorded game's start state and, frame by frame, what the
// input poll gave it. docs/demo-format.md describes every byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr char demo_magic[8] = {'W', '2', 'D', 'E', 'M', 'O', '\r', '\n'};
inline constexpr uint16_t demo_format_version = 1;
inline constexpr size_t largest_demo_file = 64u << 20;

// One frame's poll in one word: for each action i, bit i is its 128 (a key or
// a button held) and bit 8 + i its 1 (a stick direction); then the keys the
// poll reads for itself, and whether the keyboard gave no data.
namespace demo_bits {
inline constexpr uint32_t held = 1u << 0;       // << action
inline constexpr uint32_t stick = 1u << 8;      // << action
inline constexpr uint32_t escape = 1u << 16;
inline constexpr uint32_t volume_up = 1u << 17;
inline constexpr uint32_t volume_down = 1u << 18;
inline constexpr uint32_t skip_keys = 1u << 19;  // << 0..5: chord A's three keys, then chord B's
inline constexpr uint32_t no_keyboard = 1u << 25;
inline constexpr uint32_t used = (1u << 26) - 1;
}  // namespace demo_bits

struct DemoFileDigest {
    std::string name;  // the game's path, e.g. "gxp\plr.gxp"
    uint64_t digest = 0;
    bool operator==(const DemoFileDigest&) const = default;
};

struct DemoHeader {
    std::string game_version;
    uint8_t seed_draws = 0;     // random numbers drawn and discarded at start-up, 0 to 99
    uint32_t random_state = 0;  // the generator after them
    std::vector<uint8_t> settings;  // the settings file's bytes at start (up to 70; none when missing)
    std::vector<DemoFileDigest> files;  // every game file, by name
    bool operator==(const DemoHeader&) const = default;
};

enum class DemoEnd : uint8_t { quit = 0, window_closed = 1, stopped = 2, failed = 3 };

struct DemoTrailer {
    uint64_t frames = 0;
    int16_t stage = 0;
    uint8_t play_clock[8] = {};  // least significant digit first, as the game keeps it
    DemoEnd end = DemoEnd::quit;
    uint64_t state_digest = 0;
    bool operator==(const DemoTrailer&) const = default;
};

struct DemoRun {
    uint64_t frames = 0;
    uint32_t word = 0;
};

struct DemoStageMark {
    int16_t stage = 0;
    uint64_t frame = 0;
};

struct DemoRead {
    bool header_ok = false;
    DemoHeader header;
    std::vector<DemoRun> runs;
    uint64_t frames = 0;  // the frames the runs hold
    std::vector<DemoStageMark> stages;
    bool has_trailer = false;
    DemoTrailer trailer;
    // Empty for a whole file; else why it stopped where it did.
    std::string problem;
};

uint64_t fnv1a64(const uint8_t* bytes, size_t size, uint64_t digest = 14695981039346656037ull);

// Reads a demo from its bytes. A bad header leaves header_ok false; a cut or
// damaged body keeps the runs up to the damage and says where it is.
DemoRead parse_demo(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> encode_demo_header(const DemoHeader& header);

// Appends a demo's body to an open file as the game goes: runs of equal
// frames are held back until they end or flush() is called.
class DemoWriter {
public:
    explicit DemoWriter(std::FILE* file) : file_(file) {}
    void frame(uint32_t word);
    void stage_mark(int16_t stage);
    void flush();
    void finish(const DemoTrailer& trailer);
    uint64_t frames() const { return frames_; }
    bool failed() const { return failed_; }

private:
    void write(const std::vector<uint8_t>& bytes);
    void end_run();

    std::FILE* file_;
    uint64_t frames_ = 0;
    DemoRun run_;
    bool failed_ = false;
};
