// The directory lock on Windows: the lock file opened with no sharing, so a
// second copy cannot open it while the first runs; the system closes it
// when the process ends however it ends, and removes it then.
#include <windows.h>
#include <io.h>

#include <filesystem>

#include "platform/port/directory_lock.h"

bool take_directory_lock(DirectoryLock& lock, const std::string& path, std::string& problem) {
    const HANDLE file = CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        problem = error == ERROR_SHARING_VIOLATION ? "" : "cannot be made (Windows error " + std::to_string(error) + ")";
        return false;
    }
    lock.descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (lock.descriptor < 0) {
        CloseHandle(file);
        problem = "cannot be held";
        return false;
    }
    lock.path = path;
    problem.clear();
    return true;
}

void release_directory_lock(DirectoryLock& lock) {
    if (lock.descriptor < 0) return;
    _close(lock.descriptor);  // the file goes with its last handle
    lock = DirectoryLock{};
}
