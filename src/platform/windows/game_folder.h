// Where a Windows program finds the game: a portable folder, started by a
// double-click or from anywhere. The game reads its files relative to the
// current directory, as the original did from its folder.
#pragma once

#include <string>

struct GameFolder {
    // Empty: the game folder's own dat\wdcnf.gxf, wendrix2.cfg and lock.
    std::string settings_file;
    std::string options_file;
    std::string lock_file;
};

// When the current directory holds no game but the program's own folder
// does, enters that folder. When the game's folder cannot be written (under
// Program Files, say), the settings and options files live in
// %LOCALAPPDATA%\Wendrix2 instead, the settings file starting as a copy of
// the folder's, and so does the lock that keeps a second copy from sharing
// them; the data is still read from the folder.
GameFolder enter_game_folder();
