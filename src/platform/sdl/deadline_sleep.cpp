#include "platform/sdl/deadline_sleep.h"

#if defined(_WIN32)
#include "platform/windows/waitable_timer.h"
#else
#include <time.h>

#include <cerrno>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/prctl.h>
#endif
#endif

#if defined(_WIN32)
uint64_t monotonic_ns() { return windows_monotonic_ns(); }
uint64_t sleep_until_ns(uint64_t deadline) { return windows_sleep_until_ns(deadline); }
#else
namespace {

constexpr uint64_t ns_per_second = 1000000000;

#ifndef __EMSCRIPTEN__
// Linux lets a sleeper wake up to 50 us late by default, to batch timers;
// one nanosecond of slack keeps each frame's wake-up on its deadline.
void tighten_timer_slack() {
    static const bool tightened = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)tightened;
}
#endif

}  // namespace

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * ns_per_second + static_cast<uint64_t>(now.tv_nsec);
}

#ifdef __EMSCRIPTEN__
// A page's code runs on the browser's event loop: the wait hands it back to
// the browser on a timer (the build's asyncify), which may fire a millisecond
// or more late. Nothing in the page spins: its flips are paced by the
// display's refreshes (web_platform.cpp), not by this.
uint64_t sleep_until_ns(uint64_t deadline) {
    constexpr uint64_t ns_per_ms = 1000000;
    for (uint64_t now = monotonic_ns(); now < deadline; now = monotonic_ns()) {
        emscripten_sleep(static_cast<unsigned>((deadline - now + ns_per_ms - 1) / ns_per_ms));
    }
    return monotonic_ns();
}
#else
uint64_t sleep_until_ns(uint64_t deadline) {
    tighten_timer_slack();
    const timespec until{static_cast<time_t>(deadline / ns_per_second), static_cast<long>(deadline % ns_per_second)};
    // A signal cuts the sleep short; the deadline stays, so sleep on to it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return monotonic_ns();
}
#endif
#endif  // _WIN32
