// Where the plain copies that the figures are measured against read and
// write. Both buffers start on a cache line, and every destination row lies
// 64 bytes past the source row modulo 128, so never just past it modulo a
// page: with the destination 1 to 31 bytes past the source modulo 4096, the
// string copy (`rep movsb`) that glibc's memcpy uses from about 2 KB up runs
// 15 to 20 times slower on some processors (an AMD EPYC under KVM), which
// would make the floor, and every ratio to it, meaningless.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CopyBuffers {
    std::vector<uint8_t> storage;
    uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
};

// A source of source_bytes, filled with `fill`, and a zeroed destination of
// destination_bytes, placed as above for rows whose pitches differ by a
// multiple of 128 bytes.
inline CopyBuffers make_copy_buffers(size_t source_bytes, size_t destination_bytes, uint8_t fill) {
    constexpr size_t page = 4096;
    const size_t destination_offset = (source_bytes + page - 1) / page * page + 64;
    CopyBuffers buffers;
    buffers.storage.resize(page + destination_offset + destination_bytes);
    const auto start = reinterpret_cast<uintptr_t>(buffers.storage.data());
    buffers.source = buffers.storage.data() + ((page - start % page) % page);
    buffers.destination = buffers.source + destination_offset;
    std::fill_n(buffers.source, source_bytes, fill);
    return buffers;
}
