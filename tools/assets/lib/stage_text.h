// The stage text format: a stage file written so that a person can design it
// in an editor (docs/stage-format.md). Both conversions are exact: any stage
// file the game accepts goes to text and back to the same bytes.
//
//   backdrop_width = 200          header fields, one per line, all required
//   ...
//   legend A = 2                  optional: tile character A is map byte 2
//   map                           the tile map, one character per tile:
//   ....................          '.' empty (0), '#' solid (1)
//   ####################
//   end
//   object type=item x=640 y=352 param=0 life=1 tick=0
//
// Outside the map a '#' starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Text to stage file. On failure `error` is "file:line: reason".
bool stage_text_to_bytes(const std::string& text, const std::string& file_name, std::vector<uint8_t>& out,
                         std::string& error);

// Stage file to text. Fails, with `error` "file: reason", for a file that the
// game would refuse to load.
bool stage_bytes_to_text(const std::vector<uint8_t>& bytes, const std::string& file_name, std::string& text,
                         std::string& error);
