// PLACEHOLDER: replaced by the Part that owns this file.
#include "input/input.h"

void open_input(Game&) {}
bool poll_input(Game&) { return true; }
void close_input(Game&) {}
