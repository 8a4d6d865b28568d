#include "platform/windows/waitable_timer.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

constexpr uint64_t ns_per_second = 1000000000;
constexpr uint64_t ns_per_timer_unit = 100;  // a timer's due time counts 100 ns steps

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

uint64_t counter_frequency() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return static_cast<uint64_t>(value.QuadPart);
    }();
    return frequency;
}

// One timer for the thread that waits. Windows 10 1803 and later have a
// high-resolution timer (about 0.5 ms late at most); older systems and Wine
// give a plain one, whose lateness the system timer's 1 ms period bounds.
HANDLE frame_timer() {
    static const HANDLE timer = [] {
        HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                             TIMER_ALL_ACCESS);
        if (made == nullptr) {
            timeBeginPeriod(1);
            made = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return made;
    }();
    return timer;
}

}  // namespace

uint64_t windows_monotonic_ns() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    const uint64_t frequency = counter_frequency();
    return ticks / frequency * ns_per_second + ticks % frequency * ns_per_second / frequency;
}

uint64_t windows_sleep_until_ns(uint64_t deadline) {
    // A relative due time (negative) from a fresh reading: the timer's own
    // clock is not the performance counter, so the wait is renewed until the
    // counter has passed the deadline, never ending early.
    for (uint64_t now = windows_monotonic_ns(); now < deadline; now = windows_monotonic_ns()) {
        const HANDLE timer = frame_timer();
        const uint64_t units = (deadline - now + ns_per_timer_unit - 1) / ns_per_timer_unit;
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(units);
        if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(static_cast<DWORD>((deadline - now + 999999) / 1000000));
            continue;
        }
        WaitForSingleObject(timer, INFINITE);
    }
    return windows_monotonic_ns();
}
