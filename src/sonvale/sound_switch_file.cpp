#include "sonvale/sound_switch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char* const settings_file_path = "dat/wdcnf.gxf";

namespace {
constexpr off_t sound_switch_offset = 5;
}

SoundSwitchSave save_sound_switch(const char* path, bool checked, std::string& reason) {
    // No O_CREAT: the file must already exist.
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return SoundSwitchSave::cannot_open;
    }
    // A file without write permission counts as read-only for every user,
    // root included, as a read-only file does for the game's other platforms.
    struct stat info {};
    if (fstat(fd, &info) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        close(fd);
        reason = "the file is read-only";
        return SoundSwitchSave::cannot_open;
    }
    const unsigned char value = checked ? 1 : 0;
    const bool placed = lseek(fd, sound_switch_offset, SEEK_SET) == sound_switch_offset;
    const bool written = placed && write(fd, &value, 1) == 1;
    if (!written) reason = placed ? std::strerror(errno) : "cannot reach byte 5 of the file";
    close(fd);
    return written ? SoundSwitchSave::saved : SoundSwitchSave::write_failed;
}
