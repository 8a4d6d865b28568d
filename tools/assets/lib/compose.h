// The composer: note text in, a Standard MIDI File (format 1, General MIDI)
// out. One statement per line; a '#' at the start of a
// word starts a comment (inside a note it is a sharp):
//
//   tempo 132                 quarter notes per minute
//   meter 3/4                 time signature (default 4/4)
//   pattern NAME              a named phrase; the lines after it are its notes
//   track NAME program=P channel=C velocity=V volume=V pan=P
//                             an instrument track; the lines after it are its notes.
//                             P is the General MIDI program 1-128 (ignored on
//                             channel 10, the drums); C is 1-16.
//
// Notes, separated by spaces:
//   c4/4  f#5/8.  bb3/2       pitch (c to b, # or b, octave; c4 is middle C),
//                             '/', length as a fraction of a whole note (1, 2,
//                             3, 4, 6, 8, 12, 16, 24 or 32), '.' for dotted
//   c4+e4+g4/2                a chord
//   r/4                       a rest
//   kick snare hat open crash ride tom ltom clap   drum names, used as pitches
//   v90                       the velocity of the notes that follow
//   |                         a bar line: the composer checks that it falls on one
//   @NAME  @NAME*4  @NAME^-5  a pattern, repeated, transposed by semitones
//
// Every track must last the same whole number of bars, so the piece loops on
// a bar line.
#pragma once

#include <string>

#include "file_bytes.h"

bool compose(const std::string& text, Bytes& midi, std::string& error);
