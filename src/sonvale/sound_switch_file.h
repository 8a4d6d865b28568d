// The one write Sonvale makes: the sound switch, byte 5 of the game's
// settings file. Kept apart from the dialog so it is tested without a display.
#pragma once

enum class SoundSwitchSave { saved, cannot_open, write_failed };

// The settings file, relative to the game's directory.
extern const char* const settings_file_path;

// Writes 1 (checked) or 0 at offset 5 of an existing file, leaving every other
// byte as it is. The file is never created; a read-only file, or anything
// but a regular file, is not opened.
SoundSwitchSave save_sound_switch(const char* path, bool checked);
