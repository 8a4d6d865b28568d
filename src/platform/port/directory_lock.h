// One game per game directory: a second copy started where one runs would
// take its focus and end it (or share its files). The lock is a file the
// running copy holds locked; the system lets go of it when that process
// ends however it ends, so the file a dead process left behind locks nothing.
#pragma once

#include <string>

struct DirectoryLock {
    int descriptor = -1;
    std::string path;
};

// Takes the lock file at `path`; false when another running process holds it
// (or it cannot be made, with the reason in `problem`).
bool take_directory_lock(DirectoryLock& lock, const std::string& path, std::string& problem);
// Lets go of the lock and removes its file.
void release_directory_lock(DirectoryLock& lock);
