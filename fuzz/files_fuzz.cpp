// The file layer over real files in a private directory: the first byte
// picks what stands at the path (a file of the remaining bytes, a pipe, a
// directory, links, a file past the limit), the second the read's limit, the
// third an offset for the in-place write. Nothing may block, and every result
// must be what stands there: a whole new file or the old thing unchanged,
// with no temporary file left.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "support/private_dir.h"

namespace fs = std::filesystem;

namespace {

enum class Stand { file, pipe, directory, link_to_file, link_to_itself, link_to_nowhere, too_large, count };

void check(bool holds) {
    if (!holds) std::abort();
}

std::vector<uint8_t> contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    check(read_file_limited(path, 1 << 20, bytes).ok());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const auto stand = static_cast<Stand>(data[0] % static_cast<uint8_t>(Stand::count));
    const size_t limit = data[1];
    const uint64_t offset = data[2];
    const std::vector<uint8_t> payload(data + 3, data + size);

    const std::string dir = private_dir() + "/files";
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string path = dir + "/f";
    const std::string target = dir + "/g";
    switch (stand) {
        case Stand::file: check(replace_file(path, payload).ok()); break;
        case Stand::pipe: check(mkfifo(path.c_str(), 0644) == 0); break;
        case Stand::directory: fs::create_directory(path); break;
        case Stand::link_to_file:
            check(replace_file(target, payload).ok());
            fs::create_symlink("g", path);
            break;
        case Stand::link_to_itself: fs::create_symlink("f", path); break;
        case Stand::link_to_nowhere: fs::create_symlink("g", path); break;
        case Stand::too_large:
            check(replace_file(path, payload).ok());
            fs::resize_file(path, limit + 1 + payload.size());
            break;
        case Stand::count: break;
    }
    const bool readable = stand == Stand::file || stand == Stand::link_to_file;

    std::vector<uint8_t> read;
    const FileResult first = read_file_limited(path, limit, read);
    check(first.ok() == (readable && payload.size() <= limit));
    check(first.ok() ? read == payload : read.empty() && !first.reason.empty());
    if (stand == Stand::too_large) check(first.fault == FileFault::too_large);
    if (readable && payload.size() > limit) check(first.fault == FileFault::too_large);

    const FileResult at = write_file_at(path, offset, std::span(data, 1));
    check(at.ok() == (readable || stand == Stand::too_large));
    std::vector<uint8_t> expected = payload;
    if (readable) {
        if (expected.size() < offset + 1) expected.resize(offset + 1);
        expected[offset] = data[0];
        check(contents(path) == expected);
    }

    const bool replaceable = readable || stand == Stand::link_to_nowhere || stand == Stand::too_large;
    const FileResult replaced = replace_file(path, payload);
    check(replaced.ok() == replaceable);
    if (replaceable) check(contents(path) == payload);
    if (stand == Stand::link_to_file || stand == Stand::link_to_nowhere) check(fs::is_symlink(path));
    if (stand == Stand::pipe) check(fs::is_fifo(path));
    if (stand == Stand::directory) check(fs::is_directory(path));
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        check(entry.path().filename().string().front() != '.');
    }
    return 0;
}
