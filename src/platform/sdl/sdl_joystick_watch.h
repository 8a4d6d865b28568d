// For the setup tool: the joystick read exactly as the game reads it
// (sdl_joystick.h), without a window, picked up when plugged in late.
#pragma once

#include <string>

#include "platform/platform.h"

struct JoystickWatch;

// Starts SDL's joystick and game controller subsystems, leaving the
// process's signals as they are; nullptr when SDL cannot start them.
JoystickWatch* start_joystick_watch();
// Takes in arrivals and removals, then reads the joystick. False when none
// is attached.
bool read_joystick_watch(JoystickWatch& watch, JoystickState& state);
// The attached device's name, "" when none.
std::string joystick_watch_name(JoystickWatch& watch);
// What a button code is called on a game controller ("a", "leftshoulder",
// "righttrigger" ...), "" when it has no name.
std::string controller_button_name(int code);
void stop_joystick_watch(JoystickWatch* watch);
