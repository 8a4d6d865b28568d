#include "core/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string open_failure(int error) {
    switch (error) {
        case ENOENT: return missing_file;
        case ENOTDIR: return "missing (a file stands where a directory should)";
        case EACCES: return "no read permission";
        case ELOOP: return "a loop of symbolic links";
        default: return std::string("cannot be opened: ") + std::strerror(error);
    }
}

bool read_open_file(int fd, std::vector<uint8_t>& bytes, std::string& reason) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        reason = std::string("cannot be examined: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "is a directory";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > largest_game_file) {
        reason = "is larger than any file the game reads (" + std::to_string(info.st_size) + " bytes)";
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::string("read error: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) break;  // the file shrank while it was read
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

bool read_game_file(const std::string& host, std::vector<uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    // Non-blocking, so that a named pipe in the file's place does not wait for a writer.
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = open_failure(errno);
        return false;
    }
    const bool read_ok = read_open_file(fd, bytes, reason);
    close(fd);
    if (!read_ok) bytes.clear();
    return read_ok;
}

void report_file_failure(const std::string& host, const std::string& reason) {
    std::fprintf(stderr, "wendrix2: %s: %s\n", host.c_str(), reason.c_str());
}
