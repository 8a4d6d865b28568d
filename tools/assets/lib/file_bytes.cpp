/*
 * Wraps the file layer's FileResult into an optional or a bool; reads stop at largest_game_file,
 * and only a failed read sets reason, while a write always does.
 */
#include "file_bytes.h"

#include "core/game_file.h"
#include "files/files.h"

std::optional<Bytes> read_file_bytes(const std::string& path, std::string& reason) {
    Bytes bytes;
    const FileResult read = read_file_limited(path, largest_game_file, bytes);
    if (read.ok()) return bytes;
    reason = read.reason;
    return std::nullopt;
}

bool write_file_bytes(const std::string& path, const Bytes& bytes, std::string& reason) {
    const FileResult written = replace_file(path, bytes);
    reason = written.reason;
    return written.ok();
}
