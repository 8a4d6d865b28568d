// wendrix2-setup's window on Windows: a property sheet with the Keyboard,
// Controller and Display pages of the GTK window (setup_pages.h), OK and
// Cancel. OK saves what changed; Cancel, Escape and the close box leave
// every file as it was.
#pragma once

#include <windows.h>

#include "setup/setup_save.h"

// Runs the sheet until it closes; the process's exit code.
int run_setup_sheet(HINSTANCE instance, const SetupFiles& files);
