// PLACEHOLDER: replaced by the Part that owns this file.
#include "shell/startup.h"

bool start_up(Game&) { return false; }
void shut_down(Game&) {}
int run_game(Game&) { return 0; }
