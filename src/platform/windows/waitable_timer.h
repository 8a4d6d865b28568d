// Windows' frame wait: a high-resolution waitable timer set to an absolute
// moment of the performance counter's clock. MinGW's clock_nanosleep refuses
// the monotonic clock and returns at once, which would lose the frame cap.
#pragma once

#include <cstdint>

// The performance counter in nanoseconds.
uint64_t windows_monotonic_ns();

// Sleeps until windows_monotonic_ns() reads at least `deadline` (at once when
// it already does) and returns its reading then.
uint64_t windows_sleep_until_ns(uint64_t deadline);
