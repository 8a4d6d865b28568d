#include "platform/port/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The file still at `path` is the one locked: a copy that ended between our
// open and our lock may have removed it, and a new copy made another.
bool still_there(int descriptor, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

bool take_directory_lock(DirectoryLock& lock, const std::string& path, std::string& problem) {
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            problem = std::strerror(errno);
            return false;
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            problem = errno == EWOULDBLOCK ? "" : std::strerror(errno);
            close(descriptor);
            return false;
        }
        if (still_there(descriptor, path)) {
            lock.descriptor = descriptor;
            lock.path = path;
            problem.clear();
            return true;
        }
        close(descriptor);
    }
}

void release_directory_lock(DirectoryLock& lock) {
    if (lock.descriptor < 0) return;
    unlink(lock.path.c_str());
    close(lock.descriptor);
    lock = DirectoryLock{};
}
