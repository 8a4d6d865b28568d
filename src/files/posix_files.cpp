// The file layer on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files/files.h"

namespace {

FileResult failure(FileFault fault, std::string reason) { return FileResult{fault, std::move(reason)}; }

FileResult system_failure(FileFault fault, const std::string& what, int error) {
    return failure(fault, what + ": " + std::strerror(error));
}

// The same rule for every writer, root included: a file or directory with no
// write bit for anyone is read-only, as the read-only attribute is elsewhere.
bool no_write_bits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Opens `path` without waiting for the other end of a pipe or for a device,
// and keeps the descriptor only when it is a regular file.
int open_regular(const std::string& path, int access, struct stat& info, FileResult& result) {
    const int fd = open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            result = failure(FileFault::missing, "does not exist");
        } else if (error == EISDIR) {
            result = failure(FileFault::not_a_file, "is a directory");
        } else if (error == ENXIO) {  // a pipe nobody reads, or a device that is not there
            result = failure(FileFault::not_a_file, "is not a regular file");
        } else {
            result = system_failure(FileFault::cannot_open, "cannot be opened", error);
        }
        return -1;
    }
    if (fstat(fd, &info) != 0) {
        result = system_failure(FileFault::cannot_open, "cannot be examined", errno);
    } else if (S_ISDIR(info.st_mode)) {
        result = failure(FileFault::not_a_file, "is a directory");
    } else if (!S_ISREG(info.st_mode)) {
        result = failure(FileFault::not_a_file, "is not a regular file");
    } else {
        // Regular files never block; later reads and writes wait as usual.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    close(fd);
    return -1;
}

// The guarded open for a writer: what no one may write is refused as
// read-only before the system is asked, so that root meets the same rule.
int open_for_writing(const std::string& path, struct stat& info, FileResult& result) {
    struct stat seen {};
    if (stat(path.c_str(), &seen) == 0 && S_ISREG(seen.st_mode) && no_write_bits(seen.st_mode)) {
        result = failure(FileFault::read_only, "is read-only");
        return -1;
    }
    return open_regular(path, O_WRONLY, info, result);
}

FileResult too_large(size_t limit) {
    return failure(FileFault::too_large, "is larger than " + std::to_string(limit) + " bytes, the most allowed");
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of links ends at (the path itself when it is no link),
// whether or not that file exists.
bool follow_links(const std::string& path, std::string& target, FileResult& result) {
    target = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT) return true;
            result = system_failure(FileFault::cannot_open, "cannot be opened", errno);
            return false;
        }
        if (!S_ISLNK(info.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length < 0) {
            result = system_failure(FileFault::cannot_open, "cannot be opened", errno);
            return false;
        }
        const std::string next(link, static_cast<size_t>(length));
        target = next.front() == '/' || target.find('/') == std::string::npos
                     ? next
                     : directory_of(target) + "/" + next;
    }
    result = system_failure(FileFault::cannot_open, "cannot be opened", ELOOP);
    return false;
}

// Temporary files are named ".NAME.tmp-PID-XXXXXX" beside the file: one left
// by a writer that was killed is known by its process being gone.
std::string temporary_prefix(const std::string& name) { return "." + name + ".tmp-"; }

void remove_stale_temporaries(const std::string& directory, const std::string& name) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return;
    const std::string prefix = temporary_prefix(name);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view entry_name = entry->d_name;
        if (!entry_name.starts_with(prefix)) continue;
        const std::string_view rest = entry_name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) continue;
        pid_t writer = 0;
        bool digits = true;
        for (const char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9' && writer < 100000000;
            writer = writer * 10 + (c - '0');
        }
        if (!digits || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
        const std::string stale = directory + "/" + std::string(entry_name);
        struct stat info {};
        if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
            unlink(stale.c_str());
        }
    }
    closedir(listing);
}

// Makes the rename itself last: without it a power cut can bring the old
// name back, or none. Some file systems cannot sync a directory; the file is
// in place all the same.
void sync_directory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileResult read_file_limited(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileResult result;
    struct stat info {};
    const int fd = open_regular(path, O_RDONLY, info, result);
    if (fd < 0) return result;
    if (static_cast<uint64_t>(info.st_size) > limit) {
        close(fd);
        return too_large(limit);
    }
    // The size given is not trusted: the file may grow while it is read.
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = system_failure(FileFault::cannot_read, "cannot be read", errno);
            break;
        }
        if (got == 0) break;
        if (static_cast<size_t>(got) > limit - bytes.size()) {
            result = too_large(limit);
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    if (!result.ok()) bytes.clear();
    return result;
}

FileResult replace_file(const std::string& path, std::span<const uint8_t> bytes) {
    FileResult result;
    std::string target;
    if (!follow_links(path, target, result)) return result;

    // The file being replaced must be one this process may write; its mode
    // and owner go to the new file.
    mode_t mode = 0644;
    struct stat info {};
    const int existing = open_for_writing(target, info, result);
    if (existing >= 0) {
        close(existing);
        mode = info.st_mode & 07777;
    } else if (result.fault == FileFault::missing) {
        result = FileResult{};
    } else {
        if (result.fault == FileFault::cannot_open) result.fault = FileFault::cannot_write;
        return result;
    }

    const std::string directory = directory_of(target);
    struct stat directory_info {};
    if (stat(directory.c_str(), &directory_info) != 0) {
        return system_failure(FileFault::cannot_write, "cannot be written in " + directory, errno);
    }
    if (no_write_bits(directory_info.st_mode)) {
        return failure(FileFault::read_only, "is in a read-only directory (" + directory + ")");
    }
    remove_stale_temporaries(directory, name_of(target));

    std::string temporary = directory + "/" + temporary_prefix(name_of(target)) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return system_failure(FileFault::cannot_write, "cannot be written in " + directory, errno);
    if (existing >= 0 && (info.st_uid != geteuid() || info.st_gid != getegid())) {
        // Kept where the system allows it (root, or a group of ours).
        [[maybe_unused]] const int kept = fchown(fd, info.st_uid, info.st_gid);
    }
    const bool written = fchmod(fd, mode) == 0 && write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    int error = errno;
    const bool closed = close(fd) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        unlink(temporary.c_str());
        return system_failure(FileFault::cannot_write, "cannot be written", error);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
        return system_failure(FileFault::cannot_write, "cannot be replaced", error);
    }
    sync_directory(directory);
    return result;
}

FileResult write_file_at(const std::string& path, uint64_t offset, std::span<const uint8_t> bytes) {
    FileResult result;
    struct stat info {};
    const int fd = open_for_writing(path, info, result);
    if (fd < 0) return result;
    const bool placed = lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    const bool written = placed && write_all(fd, bytes.data(), bytes.size());
    int error = errno;
    const bool closed = close(fd) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) return system_failure(FileFault::cannot_write, "cannot be written", error);
    return result;
}
