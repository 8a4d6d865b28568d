// Looping MIDI music for the stages and the ending.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_platform.h"

struct Game;

// A well-formed Standard MIDI File (every chunk and every event checked) in
// ticks per quarter note that lasts some time; false with the reason.
bool piece_is_playable(const std::vector<uint8_t>& piece, std::string& reason);

// Creates the synthesizer on the open sound stream; false leaves no music.
bool open_music(Game& game);
// Loads a piece ready to play; false when music is not available or the file
// is missing or not a MIDI file.
bool load_music(Game& game, const char* file);
// Loads "gxm\stg%i.gxm" of Stage.number and plays it looping.
bool play_stage_music(Game& game);
// Plays the piece loaded by load_music, looping (the ending's music).
bool play_loaded_music(Game& game);
// Stops at once and releases the loaded piece.
void stop_music(Game& game);
// Safe whether or not music was ever set up.
void close_music(Game& game);
