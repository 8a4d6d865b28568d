// Every program's files go through here: an open that never waits on a pipe
// or a device and takes regular files only, reads bounded by a size the
// caller states, and a replace that leaves either the old file or the whole
// new one, even when the process is killed or the disk is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FileFault {
    none,
    missing,       // no file by that name (or a link to nowhere, when reading)
    not_a_file,    // a directory, a pipe, a device, ...
    too_large,     // past the size the caller allows
    read_only,     // no write bit for anyone, on the file or on its directory
    cannot_open,   // the system refused to open it
    cannot_read,
    cannot_write,  // the file is left as it was
};

struct FileResult {
    FileFault fault = FileFault::none;
    // What went wrong in a few words, with the system's reason where it gave
    // one: "is a directory", "cannot be opened: Permission denied", ...
    std::string reason;
    bool ok() const { return fault == FileFault::none; }
};

// The whole regular file at `path`, refused when it holds more than `limit`
// bytes.
FileResult read_file_limited(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);
FileResult read_file_limited(const std::string& path, size_t limit, std::string& text);

// Puts `bytes` in place of the file at `path` in one step: a new file beside
// it, written whole and synced, then renamed over it. A link is followed and
// the file it names is replaced; an existing file keeps its mode. A missing
// file is made with mode 0644.
FileResult replace_file(const std::string& path, std::span<const uint8_t> bytes);
FileResult replace_file(const std::string& path, std::string_view text);

// Writes `bytes` at `offset` of the existing regular file at `path`, in place:
// the other bytes stay as they are and the file is never created.
FileResult write_file_at(const std::string& path, uint64_t offset, std::span<const uint8_t> bytes);

// "path: reason", the form every program's messages take.
std::string file_message(const std::string& path, const FileResult& result);
