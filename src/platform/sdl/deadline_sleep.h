// Sleeping to an absolute moment of the monotonic clock: a late wake-up never
// shifts the deadline, and nothing spins. No SDL here.
#pragma once

#include <cstdint>

// The monotonic clock in nanoseconds.
uint64_t monotonic_ns();

// Sleeps until the monotonic clock reads at least `deadline` (at once when it
// already does) and returns its reading then.
uint64_t sleep_until_ns(uint64_t deadline);
