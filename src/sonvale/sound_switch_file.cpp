#include "sonvale/sound_switch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const settings_file_path = "dat/wdcnf.gxf";

namespace {
constexpr off_t sound_switch_offset = 5;
}

SoundSwitchSave save_sound_switch(const char* path, bool checked) {
    // No O_CREAT: the file must already exist.
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return SoundSwitchSave::cannot_open;
    // A file without write permission counts as read-only for every user,
    // root included, as a read-only file does for the game's other platforms.
    struct stat info {};
    if (fstat(fd, &info) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        close(fd);
        return SoundSwitchSave::cannot_open;
    }
    const unsigned char value = checked ? 1 : 0;
    const bool written = lseek(fd, sound_switch_offset, SEEK_SET) == sound_switch_offset &&
                         write(fd, &value, 1) == 1;
    close(fd);
    return written ? SoundSwitchSave::saved : SoundSwitchSave::write_failed;
}
