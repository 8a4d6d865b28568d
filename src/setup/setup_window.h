// wendrix2-setup's window: the Keyboard, Controller and Display pages with
// OK and Cancel. OK saves what changed; Cancel, Escape and the close box
// leave every file as it was.
#pragma once

// Runs the window until it closes; the process's exit code (1 without a display).
int run_setup_window(int& argc, char**& argv);
