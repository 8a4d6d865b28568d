// The one write Sonvale makes: the sound switch, byte 5 of the game's
// settings file. Kept apart from the dialog so it is tested without a display.
#pragma once

#include <string>

enum class SoundSwitchSave { saved, cannot_open, write_failed };

// Writes 1 (checked) or 0 at the sound switch's offset of an existing file,
// leaving every other byte as it is; a file that ends before that offset is
// filled up to it with the defaults the game reads there. The file is never
// created; a read-only file, or anything but a regular file, is not opened.
// On failure `reason` says why.
SoundSwitchSave save_sound_switch(const char* path, bool checked, std::string& reason);
