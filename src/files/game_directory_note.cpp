/*
 * Words the note by two environment variables: only when both are set and not empty are their
 * directories named, otherwise the reader is told to run the program in the game's directory.
 */
#include "files/game_directory_note.h"

#include <cstdlib>

std::string game_directory_note() {
    const char* game = std::getenv(game_directory_variable);
    const char* shared = std::getenv(shared_data_variable);
    if (game == nullptr || *game == '\0' || shared == nullptr || *shared == '\0') {
        return "Run it in the game's directory (e.g. cd build/game): it reads and writes its\nfiles there.\n";
    }
    return std::string("The launcher runs it in your game directory, made on first start, where it\n"
                       "writes the settings, the options and the screenshots:\n  ") +
           game + "\nThe game's own data is read, never written, from:\n  " + shared + "\n";
}
