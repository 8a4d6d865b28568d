// A Windows program of the GUI subsystem has no console: what it writes on
// standard error reaches nobody unless that is redirected. The failure box
// keeps every line written there (still passing it on where standard error
// leads somewhere) and, at exit, shows them in one message box, unless the
// player ended the program.
#pragma once

// Starts keeping the lines; the box comes at exit. Once per process.
void start_failure_box(const char* caption);

// The player ended the program (Escape, closing or leaving the window): the
// lines are not shown.
void player_ended_program();
