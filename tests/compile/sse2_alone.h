// Included ahead of a source file, compiles it as for a processor that has
// SSE2 but no 64-bit mode (32-bit x86): the standard headers as they are,
// then the 64-bit mark taken away for the file itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#undef __x86_64__
#undef __amd64__
#ifndef __SSE2__
#define __SSE2__ 1
#endif
