/*
 * Builds the text forms of reading and replacing on the byte forms, so limits and faults are the
 * same and a failed read leaves the text empty.
 */
#include "files/files.h"

FileResult read_file_limited(const std::string& path, size_t limit, std::string& text) {
    std::vector<uint8_t> bytes;
    FileResult result = read_file_limited(path, limit, bytes);
    text.assign(bytes.begin(), bytes.end());
    return result;
}

FileResult replace_file(const std::string& path, std::string_view text) {
    return replace_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string file_message(const std::string& path, const FileResult& result) { return path + ": " + result.reason; }
