// The playthrough scripts: one input script of the headless runner for each
// piece of a game, laid end to end. A piece's call 0 is the call after the
// previous piece's last one (the first piece starts at the game's first
// call), and a stage's piece ends with the call after which its stage clear
// has begun. The header says how long the piece is, where its play starts
// and what the stage clear's tally shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

struct Chunk {
    std::string name;                 // "stg0", the file's name without ".txt"
    std::vector<std::string> about;   // comment lines describing the piece
    uint64_t play = 0;                // the piece's call of the stage's first play frame
    std::string clear;                // play_clock at the stage clear, eight digits
    std::vector<Keys> inputs;         // one per call of the piece
};

// The script text: header comments, then "CALL KEY..." at every change.
std::string chunk_text(const Chunk& chunk, const uint32_t key_binding[8]);

// Reads a piece back into one Keys per call. False with a reason for a file
// that is missing, malformed or holds keys other than the four.
bool read_chunk(const std::string& path, const uint32_t key_binding[8], Chunk& chunk, std::string& error);
