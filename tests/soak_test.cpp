// A long run of random play through every stage, by the real headless runner
// in a process of its own: it must never crash, and its memory must not grow
// between a tenth of the run and the whole run. WENDRIX2_SOAK_CALLS sets the
// length (default 1,000,000 calls); builds with a sanitizer, whose own
// bookkeeping grows, check only that the run survives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "support/fixtures.h"
#include "support/proof_fixtures.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr uint32_t start_tick = 4294000000u;  // the millisecond tick wraps early in the run
constexpr long allowed_growth_kib = 2048;

uint64_t soak_calls() {
    const char* text = std::getenv("WENDRIX2_SOAK_CALLS");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : 1000000;
}

// Random fire, jump, left and right, held for a few calls at a time, and the
// hidden stage skip now and then. Never Escape.
std::string random_script(uint64_t calls, uint32_t seed) {
    const char* const keys[] = {"NUMPAD1", "NUMPAD2", "LEFT", "RIGHT"};
    std::mt19937 random(seed);
    std::ostringstream script;
    uint64_t next_skip = 1000;
    for (uint64_t call = 0; call < calls; call += 1 + random() % 24) {
        if (call >= next_skip) {
            script << call << " K Z U H Q O\n";
            ++call;
            next_skip = call + 400 + random() % 1200;
        }
        script << call;
        const uint32_t held = random() % 16;
        for (int key = 0; key < 4; ++key) {
            if ((held >> key & 1) != 0) script << ' ' << keys[key];
        }
        script << '\n';
    }
    return script.str();
}

// The stages seen in play and the scenes seen, from the state dump.
struct Seen {
    std::set<int> stages_played;
    std::set<int> scenes;
};

int number_after(const std::string& line, const std::string& label) {
    const size_t at = line.find(label);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + label.size());
}

Seen seen_in(const std::string& dump) {
    Seen seen;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const int scene = number_after(line, "\"scene\":");
        if (scene < 0) continue;
        seen.scenes.insert(scene);
        if (scene == 3) seen.stages_played.insert(number_after(line, "\"Stage\":{\"number\":"));
    }
    return seen;
}

TEST(Soak, RandomPlayThroughEveryStageNeverCrashesAndKeepsItsMemory) {
    const uint64_t calls = soak_calls();
    TempGameDir dir;
    write_game_files(load_game_files());
    const std::string script = random_script(calls, 20240611);
    write_file("script.txt", std::vector<uint8_t>(script.begin(), script.end()));

    auto run = [&](uint64_t run_calls, const std::string& log) {
        return run_process({runner_path(), "--dir", dir.path(), "--input", dir.path() + "/script.txt", "--calls",
                            std::to_string(run_calls), "--start-tick", std::to_string(start_tick), "--dump", "every:250",
                            "--dump-file", dir.path() + "/" + log + ".jsonl"},
                           dir.path() + "/" + log + ".log", 3600);
    };
    const ProcessEnd tenth = run(calls / 10, "tenth");
    ASSERT_TRUE(tenth.exited && tenth.code == 0) << describe(tenth);
    const ProcessEnd whole = run(calls, "whole");
    ASSERT_TRUE(whole.exited && whole.code == 0) << describe(whole);

    const std::vector<uint8_t> dump = read_file("whole.jsonl");
    const Seen seen = seen_in(std::string(dump.begin(), dump.end()));
    EXPECT_EQ(seen.stages_played, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    for (int scene = 0; scene <= 7; ++scene) EXPECT_EQ(seen.scenes.count(scene), 1u) << "scene " << scene << " never seen";

    RecordProperty("peak_kib_after_a_tenth", std::to_string(tenth.max_rss_kib));
    RecordProperty("peak_kib_after_all", std::to_string(whole.max_rss_kib));
    const bool both_measured = tenth.max_rss_kib > 0 && whole.max_rss_kib > 0;
    if (!both_measured) std::printf("peak memory not told by the system: its growth is not checked\n");
    if (!sanitized && both_measured) {
        EXPECT_LE(whole.max_rss_kib, tenth.max_rss_kib + allowed_growth_kib)
            << "peak memory after " << calls / 10 << " calls: " << tenth.max_rss_kib << " KiB, after " << calls
            << ": " << whole.max_rss_kib << " KiB";
    }
}

}  // namespace
