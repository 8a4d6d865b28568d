// Looping MIDI music for the stages and the ending.
#pragma once

struct Game;

struct MusicRecord {
    bool available = false;
    bool performance = false;  // the synthesizer exists
    bool segment = false;      // a piece is loaded
};

bool open_music(Game& game);
bool load_music(Game& game, const char* file);
// Loads "gxm\stg%i.gxm" of Stage.number and plays it looping.
bool play_stage_music(Game& game);
// Plays the piece loaded by load_music, looping.
bool play_loaded_music(Game& game);
void stop_music(Game& game);
void close_music(Game& game);
